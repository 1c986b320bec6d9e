// The help's hold on the keyboard and the buttons.
#include "hosts/sdl/help_capture.h"

bool HelpCapture::TakeKey(bool repeat) {
  if (!open_) return false;
  // The repeats of the key that opened the help (F1 held) would close it
  // at once; they are taken, and leave it open.
  if (!repeat) open_ = false;
  return true;
}

bool HelpCapture::TakeButton(uint16_t bit, bool down) {
  if (down) {
    if (!open_) return false;
    open_ = false;
    taken_ |= bit;
    return true;
  }
  if ((taken_ & bit) == 0) return false;
  taken_ &= static_cast<uint16_t>(~bit);
  return true;
}
