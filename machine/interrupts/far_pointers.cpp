// The far pointers the software interrupt passes. Memory named by a far
// pointer is registered here on first use: each segment number stands for
// one block, its offsets counting bytes from the block's start.
#include "machine/interrupts/far_pointers.h"

#include "machine/interrupts/intr.h"
#include "machine/state.h"

using namespace machine;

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
