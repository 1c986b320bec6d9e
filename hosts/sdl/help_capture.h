// Whether the window's help is open, and the input it takes: F1 or `?`
// opens it; while it is open any key press (a held key's repeats aside) or
// button press closes it, and that press, and the release of that button,
// go no further: the program never sees them. A button held from before the
// help opened is released to the program as usual. Pure: no SDL.
#pragma once
#include <cstdint>

class HelpCapture {
 public:
  bool IsOpen() const { return open_; }
  void Open() { open_ = true; }
  // A key press; true when the help takes it.
  bool TakeKey(bool repeat);
  // A button (1 left, 2 right, 4 middle) pressed or released; true when the
  // help takes it.
  bool TakeButton(uint16_t bit, bool down);

 private:
  bool open_ = false;
  uint16_t taken_ = 0;  // buttons whose press closed the help: their release is the help's too
};
