// The seam between the emulated machine and the hosts it runs on, in both
// directions. A host is one folder under hosts/: sdl (window, pointer, audio
// device, terminal), headless (memory, scripted pointer, virtual clock) or
// another; it implements Host and calls the functions below it, and touches
// nothing else of the machine.
#pragma once
#include <cstdint>
#include <string_view>

#include "machine/picture.h"

struct TimeOfDay {
  uint8_t hours, minutes, seconds, hundredths;
};

constexpr uint32_t PitClockHz = 1193181;  // the speaker's timer clock

// ---- What the machine asks of a host ----
class Host {
 public:
  virtual ~Host() = default;

  // A windowing system answers: the mouse driver is present and an adapter is detected.
  virtual bool DisplayPresent() = 0;
  // The adapter code detectgraph answers (3 EGA, 9 VGA, -2 none detected).
  virtual int AdapterCode() { return DisplayPresent() ? 9 : -2; }
  // Opens the 640 × 350 picture (initgraph); false when no window can be opened.
  virtual bool OpenWindow() = 0;
  virtual void CloseWindow() = 0;  // closegraph

  // Called from the mouse driver's position poll once every PollInterval()
  // polls: keeps time, hands pointer input to the machine, presents.
  virtual void Poll() = 0;
  virtual int PollInterval() const = 0;
  // Called when the program has moved the driver's cursor (SetMousePos), in
  // picture pixels; a host that can move its pointer follows.
  virtual void CursorMoved(int x, int y) = 0;

  virtual void Delay(uint32_t milliseconds) = 0;
  virtual TimeOfDay Clock() = 0;

  // The speaker: hertz is what the program asked for, period the timer
  // count (PitClockHz / period Hz is heard); period 0 means silence.
  virtual void Tone(uint16_t hertz, uint32_t period) = 0;

  // The text console, as the console model drives it (columns and rows 1-based).
  virtual int ConsoleColumns() = 0;
  virtual int ConsoleRows() = 0;
  virtual void ConsoleClear(int foreground, int background) = 0;
  virtual void ConsoleMove(int column, int row) = 0;
  virtual void ConsoleText(std::string_view text, int foreground, int background) = 0;
  virtual void ConsoleLineEnd() = 0;  // cursor to column 1 of the next row, scrolling at the bottom

  // Ends the process (or, headless, the run) with this status.
  [[noreturn]] virtual void Exit(int status) = 0;
};

// ---- What a host may do to the machine ----
// Puts the whole machine into its starting state, with `host` behind it; the
// program's entry runs after this.
void PowerOnMachine(Host& host);

// Pointer input, from the host's poll or delay: the pointer at picture pixel
// (x, y) (anywhere, also off the picture: the driver clamps it to the limits
// the program set), and the buttons held (1 left, 2 right, 4 middle).
void MachinePointerAt(int x, int y);
void MachineButtons(uint16_t mask);

// Whether the program drew since the host last asked (each answer clears it):
// a poll after a poll with nothing drawn is an idle polling loop.
bool MachineDrewSinceLastAsked();
// Whether the visible picture changed since the host last took it, and the
// visible picture itself: the framebuffer with the cursor laid over it,
// PicturePixels colour numbers, row-major.
bool MachinePictureChanged();
void MachineTakePicture(uint8_t* out);

// The user closed the window: the program leaves the way its close handler
// says (as a click on Exit), or with status 0. Does not return.
[[noreturn]] void MachineWindowClosed();
