// The program's own modules on both backends: GetMouse and putpixel loops,
// DrawChaos on three points (ended from the host by a press on New), and on
// the real backend the idle title screen's CPU share and wake-up latency,
// a paced polling loop's CPU share, and delay accuracy.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <thread>

#include "bench/bench.h"
#include "hosts/headless/headless_host.h"
#include "hosts/sdl/bench_hooks.h"
#include "hosts/sdl/sdl_host.h"
#include "machine/console/console.h"
#include "machine/console/crt.h"
#include "machine/graphics/graph.h"
#include "machine/graphics/surface.h"
#include "machine/host.h"
#include "machine/mousedriver/mouse_driver.h"
#include "program/app/app_procedures.h"
#include "program/app/app_state.h"
#include "program/app/velmor.h"
#include "program/mouse/mouse.h"
#include "program/screenkit/screenkit.h"
#include "tests/support/report_pointer.h"
#include "tests/support/whole_machine.h"

namespace {

double runSeconds = 3;

// GetMouse in a loop that marks the surface drawn on each time, as a drawing
// loop does, so the real backend keeps presenting at the display's rate.
double GetMouseNs(double seconds) {
  uint16_t x, y;
  uint64_t n = 0;
  const double start = Seconds();
  double now = start;
  while (now - start < seconds) {
    for (int i = 0; i < 4096; ++i) {
      SurfaceTouched = true;
      GetMouse(x, y);
    }
    n += 4096;
    now = Seconds();
  }
  return (now - start) * 1e9 / static_cast<double>(n);
}

// putpixel in the drawing area, with a GetMouse every 64 pixels so the host keeps its pace.
double PutPixelNs(double seconds) {
  uint16_t x, y;
  uint64_t n = 0;
  const double start = Seconds();
  double now = start;
  while (now - start < seconds) {
    for (int i = 0; i < 4096; ++i) {
      putpixel(6 + (i & 511), 36 + ((i >> 9) & 7) + static_cast<int>(n >> 12 & 255), i & 15);
      if ((i & 63) == 0) GetMouse(x, y);
    }
    n += 4096;
    now = Seconds();
  }
  return (now - start) * 1e9 / static_cast<double>(n);
}

void SetTriangle() {
  PointCount = 3;
  PointX[1] = 320, PointY[1] = 40;
  PointX[2] = 20, PointY[2] = 340;
  PointX[3] = 620, PointY[3] = 340;
}

void OpenMainScreen() {
  InitCrt();
  InitMouse();
  StartGraphics();
  RegisterFonts();
  DrawMainScreen();
}

// The drawing phase of DrawChaos, from the first poll after its pause to the press on New.
struct ChaosRun {
  bool drawing = false, pressed = false;
  double start = 0, end = 0, cpuStart = 0, cpuEnd = 0;
  uint64_t dots = 0;
  void Reset() { *this = ChaosRun{}; }
  double Rate() const { return static_cast<double>(dots) / (end - start); }
};
ChaosRun chaos;

// ---- headless ----

HeadlessHost* headless = nullptr;

void HeadlessProgram() {
  OpenMainScreen();
  Figure("headless.getmouse_ns", GetMouseNs(1.0), "ns/call");
  Figure("headless.putpixel_ns", PutPixelNs(1.0), "ns/call");
  SetTriangle();
  chaos.Reset();
  headless->onDelay = [] { chaos.drawing = true; };
  headless->onPoll = [] {
    if (!chaos.drawing || chaos.pressed) return;
    if (chaos.dots++ == 0) chaos.start = Seconds();
    if ((chaos.dots & 0xFFFF) != 0) return;
    const double now = Seconds();
    if (now - chaos.start < runSeconds) return;
    chaos.end = now;
    chaos.pressed = true;
    ReportPointerAt(499, 9);  // New
    ReportButtons(1);
  };
  DrawChaos();
  ReportButtons(0);
  headless->onPoll = nullptr;
  Figure("headless.dots_per_second", chaos.Rate(), "dots/s");
}

// ---- real backend ----

// Stands between the platform and the real host: counts the mouse polls the
// host polls stand for, and lets the benchmark act on the way.
class Probe final : public Host {
 public:
  Host* inner = nullptr;
  std::function<void()> onPoll, onDelay;
  uint64_t mousePolls = 0;

  bool DisplayPresent() override { return inner->DisplayPresent(); }
  bool OpenWindow() override { return inner->OpenWindow(); }
  void CloseWindow() override { inner->CloseWindow(); }
  void Turn(Activity activity, uint64_t untilUs) override {
    mousePolls += MachinePollsServed() - polledAtTurn_;
    polledAtTurn_ = MachinePollsServed();
    inner->Turn(activity, untilUs);
    if (activity != Activity::Delaying) {
      if (onPoll) onPoll();
    } else if (inner->NowUs() >= untilUs && onDelay) {
      onDelay();  // the delay is over
    }
  }
  uint64_t NowUs() override { return inner->NowUs(); }
  bool TurnAtEveryPoll() const override { return inner->TurnAtEveryPoll(); }
  void CursorMoved(int x, int y) override { inner->CursorMoved(x, y); }
  TimeOfDay Clock() override { return inner->Clock(); }
  void Tone(uint16_t hertz, uint32_t period, uint64_t atUs) override { inner->Tone(hertz, period, atUs); }
  int ConsoleColumns() override { return inner->ConsoleColumns(); }
  int ConsoleRows() override { return inner->ConsoleRows(); }
  void ConsoleClear(int f, int b) override { inner->ConsoleClear(f, b); }
  void ConsoleMove(int c, int r) override { inner->ConsoleMove(c, r); }
  void ConsoleText(std::string_view t, int f, int b) override { inner->ConsoleText(t, f, b); }
  void ConsoleLineEnd() override { inner->ConsoleLineEnd(); }
  [[noreturn]] void Exit(int status) override {
    inner->Exit(status);
    std::abort();
  }

 private:
  uint64_t polledAtTurn_ = 0;
};

Probe probe;

void PrintPresenting(const char* prefix, double seconds) {
  const SdlHostCounters c = SdlCounters();
  const std::string p = prefix;
  Figure(p + ".presents_per_second", static_cast<double>(c.presents) / seconds, "1/s");
  Figure(p + ".widest_present_gap_ms", static_cast<double>(c.widestPresentGapNs) / 1e6, "ms");
  Figure(p + ".present_cost_ms",
         c.presents ? static_cast<double>(c.presentNs) / 1e6 / static_cast<double>(c.presents) : 0, "ms",
         "per present");
  Figure(p + ".widest_pump_gap_ms", static_cast<double>(c.widestPumpGapNs) / 1e6, "ms");
}

void RealDrawing(double bareDots) {
  SetTriangle();
  chaos.Reset();
  probe.onDelay = [] { chaos.drawing = true; };
  probe.onPoll = [] {
    if (!chaos.drawing || chaos.pressed) return;
    const double now = Seconds();
    if (chaos.start == 0) {
      chaos.start = now;
      chaos.cpuStart = CpuSeconds();
      probe.mousePolls = 0;
      ResetSdlCounters();
      return;
    }
    if (now - chaos.start < runSeconds) return;
    chaos.end = now;
    chaos.cpuEnd = CpuSeconds();
    chaos.dots = probe.mousePolls;
    chaos.pressed = true;
    ReportPointerAt(499, 9);  // New
    ReportButtons(1);
  };
  DrawChaos();
  ReportButtons(0);
  probe.onPoll = nullptr;
  probe.onDelay = nullptr;
  const double rate = chaos.Rate(), span = chaos.end - chaos.start;
  // This DrawChaos is linked into the benchmark behind the probe host: the
  // compiler may lay it out differently from build/velmor's. The shipped
  // binary's own rate is measured from outside (bench/shipped.py).
  Figure("real.dots_per_second", rate, "dots/s", "the benchmark's own DrawChaos, not build/velmor's");
  Figure("bare_dots_per_second", bareDots, "dots/s", "same arithmetic, one byte store per dot; run before");
  Figure("real_to_bare_ratio", rate / bareDots, "", "the benchmark's own DrawChaos");
  Figure("real.drawing_cpu_share", (chaos.cpuEnd - chaos.cpuStart) / span, "cores", "all threads");
  PrintPresenting("real.drawing", span);
}

// The title screen's polling loop with no input: CPU share, then a press
// pushed from another thread and the time until the loop has seen it.
void RealIdle() {
  std::atomic<double> pushedAt{0}, loopFrom{0}, cpuFrom{0}, wallTo{0}, cpuTo{0};
  probe.onPoll = [&] {
    if (loopFrom == 0) {
      loopFrom = Seconds();
      cpuFrom = CpuSeconds();
      ResetSdlCounters();
    }
  };
  std::thread presser([&] {
    while (loopFrom == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::this_thread::sleep_until(std::chrono::steady_clock::now() +
                                  std::chrono::milliseconds(static_cast<int>(runSeconds * 1000)));
    wallTo = Seconds();
    cpuTo = CpuSeconds();
    pushedAt = Seconds();
    SdlPushLeftButton(true);
  });
  TitleScreen("Velmor", "2.0", "CHAOS", "Go", false);
  const double seenAt = Seconds();
  presser.join();
  probe.onPoll = nullptr;
  SdlPushLeftButton(false);
  delay(5);
  const uint64_t pumps = SdlCounters().pumps;
  Figure("real.idle_cpu_share", (cpuTo - cpuFrom) / (wallTo - loopFrom), "cores",
         "title screen polling, no input; goal under 0.05");
  Figure("real.idle_display_wakeups_per_second", static_cast<double>(pumps) / (wallTo - loopFrom), "1/s");
  Figure("real.idle_press_seen_after_ms", (seenAt - pushedAt) * 1e3, "ms",
         "pushed event to the loop's return; goal under 2");
}

// Point selection's pace: a delay of 100 ms before each poll.
void RealPacedLoop() {
  uint16_t x, y;
  const double from = Seconds(), cpu = CpuSeconds();
  double worst = 0;
  for (int i = 0; i < 20; ++i) {
    const double t = Seconds();
    delay(100);
    worst = std::max(worst, std::abs((Seconds() - t) * 1e3 - 100));
    GetMouse(x, y);
  }
  Figure("real.paced_loop_cpu_share", (CpuSeconds() - cpu) / (Seconds() - from), "cores", "delay(100) then a poll");
  Figure("real.delay_100ms_worst_error_ms", worst, "ms");
}

}  // namespace

void RunHeadless(double seconds) {
  runSeconds = seconds;
  HeadlessHost host;
  host.stopAfterMs = uint64_t{1} << 40;
  headless = &host;
  RunProgram(host, HeadlessProgram);
  headless = nullptr;
}

void RunReal(double seconds, double bareDots) {
  runSeconds = seconds;
  probe.inner = &SdlHostInstance();
  PowerOnMachine(probe);
  OpenMainScreen();
  if (!Surface.open) {
    std::printf("# the real backend opened no window: its figures are left out\n");
    return;
  }
  std::printf("# renderer: %s\n", SdlRendererName());
  ResetSdlCounters();
  double t = Seconds();
  Figure("real.getmouse_ns", GetMouseNs(1.5), "ns/call", "presenting at the display's rate");
  PrintPresenting("real.getmouse", Seconds() - t);
  Figure("real.putpixel_ns", PutPixelNs(1.5), "ns/call", "with a GetMouse every 64");
  RealDrawing(bareDots);
  RealIdle();
  RealPacedLoop();
  closegraph();
  StopSdlHost();
}
