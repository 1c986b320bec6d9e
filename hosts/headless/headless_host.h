// The headless backend: the whole program in memory, for tests. A scripted
// pointer keyed to a virtual clock, a log of tones, the console model as the
// captured text screen, and the process end caught so a test reads the status.
// Time moves only by delay and by a fixed cost per mouse poll, so busy
// polling loops make progress and every run is reproducible. It presents as
// a window would: the visible picture, taken through the seam when it has
// changed, at most once a refresh of virtual time.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "machine/host.h"

// The host pointer from a moment of virtual time on, in picture pixels
// (0-based); or, with closeWindow, the user closing the window then.
struct PointerStep {
  uint64_t atUs;
  int x, y;
  uint16_t buttons;
  bool closeWindow = false;
  bool touch = false;  // a finger on a touch screen rather than the mouse
};

struct ToneEvent {
  uint64_t atUs;    // the time the machine stamped it with
  uint16_t hertz;   // what the program asked for; 0 for nosound
  uint32_t period;  // timer count; 0 for silence
};

struct ProgramExit {  // thrown by Exit: the program ended with this status
  int status;
};
struct RunStopped {};  // thrown when virtual time passes stopAfterMs

class HeadlessHost : public Host {
 public:
  // What the machine looks like.
  bool displayPresent = true;
  int adapter = 9;  // what detectgraph finds while the display is present (9 VGA, 3 EGA)
  bool windowOpens = true;
  uint32_t pollCostUs = 1;       // virtual time one mouse poll takes
  uint64_t stopAfterMs = 60000;  // the run ends here if the program has not
  TimeOfDay startTime{12, 0, 0, 0};
  uint64_t refreshUs = 16667;        // virtual time between two presents, at most
  std::vector<PointerStep> pointer;  // by time; each applied once, when its time comes
  std::function<void()> onPoll;      // after every poll's input is applied
  std::function<void()> onDelay;     // after every delay
  uint64_t delayLateUs = 0;          // a delay's wait ends this long after its deadline, as on a loaded machine
  struct TurnSeen {
    Activity activity;
    uint64_t atUs;
  };
  std::vector<TurnSeen> turnsSeen;  // with recordTurns: every turn, in order
  bool recordTurns = false;
  // Off: the machine gives turns as it gives a real host, after ever more
  // polls while drawing; each turn then costs the polls since the last.
  bool turnAtEveryPoll = true;

  // What the program did.
  uint64_t nowUs = 0;
  std::vector<ToneEvent> tones;
  std::string consoleStream;  // everything written to the console, line ends as '\n'
  bool windowOpen = false;
  int windowOpened = 0;  // how many times the window was opened
  uint64_t polls = 0;
  uint64_t presents = 0;
  std::vector<uint8_t> presented = std::vector<uint8_t>(PicturePixels);  // the last visible picture presented

  // Script helpers, in virtual milliseconds and picture pixels.
  void At(uint64_t ms, int x, int y, uint16_t buttons) { pointer.push_back({ms * 1000, x, y, buttons}); }
  // A press of `buttons` at (x, y) from `ms`, held for `holdUs`, then released there.
  // A hold of one poll's cost is seen by a busy loop's next poll and by nothing after.
  void Press(uint64_t ms, int x, int y, uint16_t buttons, uint64_t holdUs) {
    PressUs(ms * 1000, x, y, buttons, holdUs);
  }
  void PressUs(uint64_t atUs, int x, int y, uint16_t buttons, uint64_t holdUs, bool touch = false) {
    pointer.push_back({atUs, x, y, buttons, false, touch});
    pointer.push_back({atUs + holdUs, x, y, 0, false, touch});
  }
  // A finger's tap at (x, y) from `ms`, held for `holdUs`.
  void Tap(uint64_t ms, int x, int y, uint64_t holdUs) { PressUs(ms * 1000, x, y, 1, holdUs, true); }
  // A person's click: held 150 ms, long enough for point selection's polls.
  void Click(uint64_t ms, int x, int y, uint16_t buttons = 1) { Press(ms, x, y, buttons, 150000); }
  // The user closes the window at `ms` (the window manager's close button).
  void CloseWindowAt(uint64_t ms) { pointer.push_back({ms * 1000, 0, 0, 0, true}); }
  uint64_t NowMs() const { return nowUs / 1000; }
  // Presents now, whatever the time: the visible picture as it stands.
  const uint8_t* PresentNow();

  bool DisplayPresent() override { return displayPresent; }
  int AdapterCode() override { return displayPresent ? adapter : -2; }
  bool OpenWindow() override;
  void CloseWindow() override;
  void Turn(Activity activity, uint64_t untilUs) override;
  uint64_t NowUs() override { return nowUs; }
  bool TurnAtEveryPoll() const override { return turnAtEveryPoll; }  // the clock is the polls' cost
  TimeOfDay Clock() override;
  void Tone(uint16_t hertz, uint32_t period, uint64_t atUs) override;
  void ConsoleClear(int, int) override {}
  void ConsoleMove(int, int) override {}
  void ConsoleText(std::string_view text, int, int) override { consoleStream += text; }
  void ConsoleLineEnd() override { consoleStream += '\n'; }
  [[noreturn]] void Exit(int status) override { throw ProgramExit{status}; }

 private:
  size_t nextStep_ = 0;
  uint64_t polledAtTurn_ = 0;
  uint64_t lastPresentUs_ = 0;
  bool presentedOnce_ = false;
  void Advance(uint64_t us);
  void PresentIfDue();
};

struct RunResult {
  bool exited = false;  // false: stopped at stopAfterMs, still running
  int status = -1;
};

// Powers the machine on with this host behind it, as a fresh process finds
// it, and runs `program` until it ends or the host's stop time passes.
RunResult RunProgram(HeadlessHost& host, const std::function<void()>& program);
