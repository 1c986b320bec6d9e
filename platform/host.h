// The seam between the platform services and the machine they run on. Two
// backends implement it: the real one (platform/sdl: window, pointer, audio
// device, terminal) and the headless one (platform/headless: memory only,
// scripted pointer, virtual clock) that the tests drive.
// Everything above this seam (surface, console model, mouse driver) is shared.
// Depends on: nothing; implemented by platform/sdl and platform/headless.
#pragma once
#include <cstdint>
#include <string_view>

struct TimeOfDay {
  uint8_t hours, minutes, seconds, hundredths;
};

constexpr uint32_t PitClockHz = 1193181;  // the speaker's timer clock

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
  // polls: keeps time, takes pointer input into the driver, presents.
  virtual void Poll() = 0;
  virtual int PollInterval() const = 0;
  // Called when the program has changed the driver's cursor position
  // (SetMousePos), in screen pixels; the real host moves its pointer to match.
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

Host& CurrentHost();
void SetHost(Host* host);

// What closing the window does. The program's entry sets it to the program's
// own way out (as a click on Exit); until then the process ends with status 0.
void SetWindowCloseHandler(void (*handler)());
// Hosts call this when the user closes the window; it does not return.
[[noreturn]] void WindowCloseRequested();
