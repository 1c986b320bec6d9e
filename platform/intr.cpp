// The software-interrupt service and the far pointers it passes. Memory named
// by a far pointer is registered here on first use: each segment number
// stands for one block, its offsets counting bytes from the block's start.
// Depends on: intr.h, mouse_driver.h.
#include "platform/intr.h"

#include <cstdint>

#include "platform/mouse_driver.h"

namespace {

constexpr int MaxSegments = 16;
const unsigned char* segmentBase[MaxSegments + 1];  // segment 0 is never used
int segmentCount = 0;

// The segment whose block holds p, registering p as a new block if none does.
uint16_t SegmentOf(const void* p) {
  const auto* b = static_cast<const unsigned char*>(p);
  for (int s = 1; s <= segmentCount; ++s)
    if (b >= segmentBase[s] && b - segmentBase[s] < 65536) return static_cast<uint16_t>(s);
  if (segmentCount == MaxSegments) return 0;
  segmentBase[++segmentCount] = b;
  return static_cast<uint16_t>(segmentCount);
}

}  // namespace

uint16_t Seg(const void* p) { return SegmentOf(p); }

uint16_t Ofs(const void* p) {
  const uint16_t s = SegmentOf(p);
  return s == 0 ? 0 : static_cast<uint16_t>(static_cast<const unsigned char*>(p) - segmentBase[s]);
}

const void* FarToPointer(uint16_t segment, uint16_t offset) {
  if (segment == 0 || segment > segmentCount) return nullptr;
  return segmentBase[segment] + offset;
}

void (*InterruptMonitor)(uint8_t number, const Registers& regs) = nullptr;

void InterruptService(uint8_t number, Registers& regs) {
  if (InterruptMonitor) InterruptMonitor(number, regs);
  if (number == 0x33) MouseDriverCall(regs);
}
