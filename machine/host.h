// The seam between the emulated machine and the hosts it runs on, in both
// directions. A host is one folder under hosts/: sdl (window, pointer, audio
// device, terminal), headless (memory, scripted pointer, virtual clock) or
// another; it implements Host and calls the functions below it, and touches
// nothing else of the machine.
#pragma once
#include <cstdint>
#include <string_view>

#include "machine/picture.h"

// What the program is doing when the machine gives its host a turn.
// Yielding comes only to a host that yields at each display refresh
// (Host::YieldsAtRefresh): present the picture if it changed and wait for
// the display's next refresh.
enum class Activity : uint8_t { Polling, Drawing, Delaying, Yielding };

// What the program is doing, as the machine tells it (machine/doing.h): its
// screens as a user would name them. Every host hears the same changes.
enum class Doing : uint8_t {
  Starting,  // powered on, the picture not open yet
  Title,     // the title screen, waiting for its one button
  Waiting,   // a screen waiting for a click (the main screen: New or Exit)
  Choosing,  // choosing points
  Drawing,   // the figure growing
  Ended,     // the picture closed, or the program ended
};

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

  // The host's turn, which the machine gives it between mouse polls and
  // through every delay. The host hands the machine the input that came
  // (MachinePointer), presents the picture when it changed and a refresh is
  // due, and may wait until `untilUs` on its clock (NowUs) or until input
  // comes, whichever is first. It may return sooner: the machine asks again.
  // Polling: an idle polling loop, which may wait; Drawing: polls with
  // drawing between them, which wait only for the pace (untilUs 0: not at
  // all); Delaying: the program's delay, which lasts until untilUs (a delay
  // after one that ended late, on a host that keeps late delays, ends on its
  // own deadline, so sooner); Yielding: see Activity.
  virtual void Turn(Activity activity, uint64_t untilUs) = 0;
  // The host's monotonic clock, microseconds; pointer events carry its times.
  virtual uint64_t NowUs() = 0;
  // What the host is, for the machine's timing (machine/turns.h); the host
  // states these facts and writes no timing rule of its own.
  // A host whose clock is the polls themselves (a fixed cost per poll, as the
  // headless host's virtual clock) answers true: it gets a turn at every poll.
  virtual bool TurnAtEveryPoll() const { return false; }
  // A host that must give its thread back at each display refresh (a browser
  // tab draws and hears input only while the program is suspended) answers
  // true: the machine cuts the program's run into slices that end before the
  // next refresh and gives it a Yielding turn then (machine/slices.h).
  virtual bool YieldsAtRefresh() const { return false; }
  // Such a host's display refresh as it last saw it: the interval, and when
  // the last refresh it waited for came (NowUs).
  struct Refresh {
    uint64_t intervalUs = 16667;
    bool known = false;  // no refresh waited for yet
    uint64_t atUs = 0;
  };
  virtual Refresh LastRefresh() { return {}; }
  // A host whose delays may end late (a browser's timers) answers how late
  // one may end and still keep the program on its deadlines (machine/clock.h);
  // 0: the machine's clock is the host's.
  virtual uint64_t DelayLateKeptUs() const { return 0; }
  // Called when the program has moved the driver's cursor (SetMousePos), in
  // picture pixels; a host that can move its pointer follows. A host that
  // cannot (a browser, memory) leaves it: the driver keeps the cursor where
  // the program put it until the pointer moves (mousedriver/pointer_input.h).
  virtual void CursorMoved(int /*x*/, int /*y*/) {}

  // What the program is doing changed (told once a change, in order; never
  // Starting, which is where every run begins).
  virtual void DoingChanged(Doing /*doing*/) {}

  virtual TimeOfDay Clock() = 0;

  // The speaker: hertz is what the program asked for, period the timer
  // count (PitClockHz / period Hz is heard); period 0 means silence. atUs
  // is when the change belongs on the host's clock (NowUs): the program's
  // own time, which after a delay that ended late is still the delay's
  // deadline (machine/turns.h), so a tone lasts exactly what the program
  // asked for however late the host woke. It never goes back and is at
  // most NowUs; a host plays the change at that time on its audio clock.
  virtual void Tone(uint16_t hertz, uint32_t period, uint64_t atUs) = 0;

  // The text console, as the console model drives it (columns and rows
  // 1-based). Its size is the host's terminal's; 80 × 25 unless a host has one.
  virtual int ConsoleColumns() { return 80; }
  virtual int ConsoleRows() { return 25; }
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

// What the pointer did, as the host saw it, reported in the order it
// happened: where it is (picture pixels, unclamped: anywhere, also off the
// picture), the buttons held after it (1 left, 2 right, 4 middle), whether it
// is a finger rather than a mouse, and when (the host's NowUs). The driver
// keeps every press until a poll has seen it (mousedriver/pointer_input.h).
struct PointerEvent {
  uint64_t atUs = 0;
  int x = 0, y = 0;
  uint16_t buttons = 0;
  bool touch = false;
};
void MachinePointer(const PointerEvent& e);
// Where the driver's cursor is now, its hot spot in picture pixels (0-based,
// within the limits): where the pointer last placed it, or where the program
// set it (SetMousePos) since. Keys that move the pointer move it from here.
struct CursorPlace {
  int x = 0, y = 0;
};
CursorPlace MachineCursorPosition();

// The machine's clock (µs): the host's NowUs, less the lag a late delay left
// (machine/clock.h). A host stamps what the program does (a tone) with it.
uint64_t MachineNowUs();

// The mouse position polls the program has made since power-on (a host
// whose clock is the polls' cost reads it in each turn).
uint64_t MachinePollsServed();

// The drawing's pace: dots a second for polls that follow drawing, 0 for
// full speed (as fast as the host runs). The user steps it: full, 1 000 000,
// 100 000, 10 000, 1 000, 100, 10, 1.
uint32_t MachinePace();
uint32_t MachinePaceStep(int direction);  // -1 slower, +1 faster; answers the pace now in force

// The drawing paused and resumed: only the drawing waits (New, Exit and
// every click answer as ever). A step draws exactly one dot and pauses a
// running drawing first.
void MachinePause(bool paused);
bool MachinePaused();
void MachineStep();
// Where the newest dot was drawn (picture pixels), while the eye can follow
// the dots: paused or stepping, or at 100 dots/s and slower; false otherwise
// and outside a drawing. A host may mark it over the picture it shows.
bool MachineNewestDot(int& x, int& y);
// A finished figure (no pixel newly lit for a few seconds at full pace) is
// drawn at a rest pace until a press, a key or a new figure.
bool MachineResting();
void MachineUserActive();  // the user pressed a key: a resting figure wakes

// The last position poll that took the slow path (every poll of point
// selection does, as each follows a delay): its number (as
// MachinePollsServed counts), the buttons it answered and the cursor's hot
// spot then (picture pixels). Hosts learn from it which presses placed
// points (hosts/common/figure_points.h).
struct PollAnswer {
  uint64_t poll = 0;
  uint16_t buttons = 0;
  int x = 0, y = 0;
};
PollAnswer MachineLastSlowAnswer();

// Whether the visible picture changed since the host last took it, and the
// visible picture itself: the framebuffer with the cursor laid over it,
// PicturePixels colour numbers, row-major.
bool MachinePictureChanged();
void MachineTakePicture(uint8_t* out);
// The picture as the program drew it, without the mouse cursor (a saved
// picture): PicturePixels colour numbers, row-major. Changes nothing.
void MachineCopyDrawing(uint8_t* out);

// The user closed the window: the program leaves the way its close handler
// says (as a click on Exit), or with status 0. Does not return.
[[noreturn]] void MachineWindowClosed();
