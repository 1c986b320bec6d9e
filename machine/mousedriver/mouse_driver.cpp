// The emulated mouse driver behind interrupt 33h. It keeps the cursor state
// (show count, position, limits, buttons, shape); pointer input reaches it
// through pointer_input.h, in the host's turns (turns.h), so a drawing
// loop's poll stays a few nanoseconds.
#include "machine/mousedriver/mouse_driver.h"

#include <algorithm>
#include <cstring>

#include "machine/interrupts/far_pointers.h"
#include "machine/interrupts/intr.h"
#include "machine/mousedriver/mouse_poll.h"
#include "machine/mousedriver/pointer_input.h"
#include "machine/state.h"
#include "machine/turns.h"

using namespace machine;

void WatchInterrupts(InterruptWatcher watcher) {
  InterruptMonitor = watcher;
  PollSoon();  // a watcher sees the next poll on
}

namespace {

void ClampPosition() {
  MousePoll.x = static_cast<int16_t>(std::clamp<int>(MousePoll.x, MouseDriver.minX, MouseDriver.maxX));
  MousePoll.y = static_cast<int16_t>(std::clamp<int>(MousePoll.y, MouseDriver.minY, MouseDriver.maxY));
  PictureDirty = true;  // the cursor as shown changed
}

// Limits arrive as signed words; a minimum above the maximum is taken the
// other way round, and both are kept on the screen.
void SetLimits(uint16_t a, uint16_t b, int size, int& lo, int& hi) {
  int l = static_cast<int16_t>(a), h = static_cast<int16_t>(b);
  if (l > h) std::swap(l, h);
  lo = std::clamp(l, 0, size - 1);
  hi = std::clamp(h, 0, size - 1);
}

}  // namespace

void MouseDriverPowerOn() {
  MouseDriver = MouseDriverState{};
  MousePoll = MousePollState{};
}

void MouseDriverCall(Registers& r) {
  MouseDriverState& m = MouseDriver;
  switch (r.AX) {
    case 3:  // position and buttons
      MousePositionPoll(r);
      break;
    case 0: {  // reset and status; with no windowing system there is no driver to answer
      if (!CurrentHost().DisplayPresent()) break;
      m = MouseDriverState{};
      MousePoll.x = PictureWidth / 2;  // the buttons stay as they are held
      MousePoll.y = PictureHeight / 2;
      Pointer.placeX = MousePoll.x;
      Pointer.placeY = MousePoll.y;
      std::fill(m.shape, m.shape + 16, uint16_t{0xFFFF});  // transparent until a shape is set
      r.AX = 0xFFFF;
      r.BX = 3;  // buttons
      break;
    }
    case 1:  // show
      if (m.showCount < 0) ++m.showCount;
      PictureDirty = true;
      break;
    case 2:  // hide
      --m.showCount;
      PictureDirty = true;
      break;
    case 4:  // set position
      MousePoll.x = static_cast<int16_t>(r.CX);
      MousePoll.y = static_cast<int16_t>(r.DX);
      ClampPosition();
      PointerScreenChanged(true);
      CurrentHost().CursorMoved(MousePoll.x, MousePoll.y);
      break;
    case 7:  // horizontal limits
      SetLimits(r.CX, r.DX, PictureWidth, m.minX, m.maxX);
      ClampPosition();
      PointerScreenChanged(false);
      break;
    case 8:  // vertical limits
      SetLimits(r.CX, r.DX, PictureHeight, m.minY, m.maxY);
      ClampPosition();
      PointerScreenChanged(false);
      break;
    case 9: {  // graphics cursor shape: 64 bytes at ES:DX, words low byte first
      m.hotX = static_cast<int16_t>(r.BX);
      m.hotY = static_cast<int16_t>(r.CX);
      if (const auto* p = static_cast<const uint8_t*>(FarToPointer(r.ES, r.DX)))
        for (int i = 0; i < 32; ++i) m.shape[i] = static_cast<uint16_t>(p[2 * i] | (p[2 * i + 1] << 8));
      PictureDirty = true;
      break;
    }
    default: break;
  }
}

bool MouseCursorShown() { return MouseDriver.showCount == 0; }

void ComposeVisiblePicture(uint8_t* out) {
  std::memcpy(out, FrameBuffer, sizeof FrameBuffer);
  if (!MouseCursorShown()) return;
  const MouseDriverState& m = MouseDriver;
  for (int r = 0; r < 16; ++r) {
    const int py = MousePoll.y - m.hotY + r;
    if (py < 0 || py >= PictureHeight) continue;
    for (int c = 0; c < 16; ++c) {
      const int px = MousePoll.x - m.hotX + c;
      if (px < 0 || px >= PictureWidth) continue;
      const int bit = 15 - c;  // bit 15 is the leftmost column
      const uint8_t s = (m.shape[r] >> bit) & 1 ? 15 : 0;
      const uint8_t k = (m.shape[16 + r] >> bit) & 1 ? 15 : 0;
      uint8_t& p = out[py * PictureWidth + px];
      p = static_cast<uint8_t>((p & s) ^ k);
    }
  }
}
