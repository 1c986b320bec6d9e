// The software-interrupt service and the far pointers it passes. Memory named
// by a far pointer is registered here on first use: each segment number
// stands for one block, its offsets counting bytes from the block's start.
#include "machine/interrupts/intr.h"

#include <cstdint>

#include "machine/machine.h"

namespace {

// The segment whose block holds p, registering p as a new block if none does.
uint16_t SegmentOf(const void* p) {
  SegmentTable& t = Segments;
  const auto* b = static_cast<const unsigned char*>(p);
  for (int s = 1; s <= t.count; ++s)
    if (b >= t.base[s] && b - t.base[s] < 65536) return static_cast<uint16_t>(s);
  if (t.count == SegmentTable::MaxSegments) return 0;
  t.base[++t.count] = b;
  return static_cast<uint16_t>(t.count);
}

}  // namespace

uint16_t Seg(const void* p) { return SegmentOf(p); }

uint16_t Ofs(const void* p) {
  const uint16_t s = SegmentOf(p);
  return s == 0 ? 0 : static_cast<uint16_t>(static_cast<const unsigned char*>(p) - Segments.base[s]);
}

const void* FarToPointer(uint16_t segment, uint16_t offset) {
  if (segment == 0 || segment > Segments.count) return nullptr;
  return Segments.base[segment] + offset;
}

void InterruptService(uint8_t number, Registers& regs) {
  if (number == 0x33 && regs.AX == 3) {  // the position poll shows itself to a watcher
    MousePositionPoll(regs);
    return;
  }
  if (InterruptMonitor) InterruptMonitor(number, regs);
  if (number == 0x33) MouseDriverCall(regs);
}
