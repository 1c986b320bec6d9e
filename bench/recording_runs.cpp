// The recording's figures (record.*): the program's own drawing on the
// headless host, recorded as the desktop host records it (hosts/common's
// clock and frames, the desktop's giflib writer), at 1 000 and 10 000 dots
// a second and at full pace, for three points and for fifteen. Time is the
// drawing's own: dots drawn over the pace (at full pace, over the rate
// given), so every run is the same whatever the machine; the encoding time
// is this machine's, the work the desktop's recorder does on its worker.
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/bench.h"
#include "hosts/common/recording.h"
#include "hosts/headless/headless_host.h"
#include "hosts/sdl/gif_writer.h"
#include "machine/console/crt.h"
#include "machine/graphics/graph.h"
#include "machine/host.h"
#include "machine/picture.h"
#include "program/app/app_procedures.h"
#include "program/app/app_state.h"
#include "program/mouse/mouse.h"
#include "program/screenkit/screenkit.h"

namespace {

void OpenMainScreen() {
  InitCrt();
  InitMouse();
  StartGraphics();
  RegisterFonts();
  DrawMainScreen();
}

void SetPoints(bool fifteen) {
  if (!fifteen) {
    PointCount = 3;
    PointX[1] = 320, PointY[1] = 40;
    PointX[2] = 20, PointY[2] = 340;
    PointX[3] = 620, PointY[3] = 340;
    return;
  }
  // Fifteen points as a person might scatter them over the drawing area.
  static constexpr int xy[15][2] = {{40, 50},   {200, 60},  {330, 45},  {480, 70},  {610, 50},
                                    {90, 180},  {250, 150}, {400, 200}, {560, 170}, {30, 300},
                                    {170, 330}, {320, 280}, {450, 330}, {600, 300}, {320, 120}};
  PointCount = 15;
  for (int k = 0; k < 15; ++k)
    PointX[k + 1] = static_cast<int16_t>(xy[k][0]), PointY[k + 1] = static_cast<int16_t>(xy[k][1]);
}

struct Recorded {
  size_t bytes = 0;
  int frames = 0;       // GIF frames written
  double encodeMs = 0;  // copying, finding the changes, encoding
};

Recorded Record(uint32_t pace, bool fifteen, double seconds, double fullDotsPerSecond) {
  const double dotsPerSecond = pace != 0 ? pace : fullDotsPerSecond;
  Recorded out;
  HeadlessHost host;
  host.turnAtEveryPoll = pace != 0;  // a paced drawing gives the real host a turn every pace / 240 dots
  host.stopAfterMs = uint64_t{1} << 40;
  RunProgram(host, [&] {
    OpenMainScreen();
    SetPoints(fifteen);
    std::vector<uint8_t> picture(PicturePixels);
    RecordingTurns turns;
    FrameDiffer differ;
    GifFrame frame;
    GifWriter writer([](const uint8_t*, size_t) { return true; });
    std::string error;
    writer.Open(error);
    bool drawing = false, started = false;
    uint64_t dots0 = 0;
    auto take = [&](uint64_t atUs) {
      const auto t = std::chrono::steady_clock::now();
      const uint64_t place = turns.Take(atUs);
      MachineCopyDrawing(picture.data());
      if (differ.Add(picture.data(), place, frame)) {
        writer.Put(frame, error);
        ++out.frames;
      }
      out.encodeMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
      return place;
    };
    host.onDelay = [&] { drawing = true; };
    host.onPoll = [&] {
      if (!drawing) return;
      const uint64_t polls = MachinePollsServed();
      if (!started) {  // Ctrl+R just before the figure starts
        started = true;
        dots0 = polls;
        turns.Start(0);
        turns.Turn(true, Activity::Polling, 0, polls, pace == 0);
        take(0);
      }
      const auto atUs = static_cast<uint64_t>(static_cast<double>(polls - dots0) * 1e6 / dotsPerSecond);
      if (atUs >= seconds * 1e6) {
        const auto t = std::chrono::steady_clock::now();
        const uint64_t place = take(atUs);
        if (differ.Finish(place + 1, frame)) writer.Put(frame, error), ++out.frames;
        writer.Close(error);
        out.encodeMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
        out.bytes = writer.Bytes();
        throw RunStopped{};
      }
      if (turns.Turn(true, Activity::Drawing, atUs, polls, pace == 0) == RecordingTurns::Next::Frame) take(atUs);
    };
    DrawChaos();
  });
  return out;
}

}  // namespace

void RunRecordingFigures(double fullDotsPerSecond) {
  struct Case {
    uint32_t pace;
    const char* name;
  };
  for (const Case c : {Case{1000, "1000"}, Case{10000, "10000"}, Case{0, "full"}}) {
    for (const bool fifteen : {false, true}) {
      const double seconds = c.pace != 0 ? 10 : 3;
      const Recorded r = Record(c.pace, fifteen, seconds, fullDotsPerSecond);
      const std::string name = std::string("record.") + c.name + (fifteen ? ".fifteen" : ".triangle");
      char note[160];
      std::snprintf(note, sizeof note, "%.0f s recorded%s", seconds,
                    c.pace == 0 ? ", full pace taken as the bare loop's rate" : "");
      Figure(name + ".bytes_per_second", static_cast<double>(r.bytes) / seconds, "B/s", note);
      Figure(name + ".encode_ms_per_second", r.encodeMs / seconds, "ms/s", "the recorder's worker, this machine");
      Figure(name + ".frames_per_second", r.frames / seconds, "1/s", "frames written (unchanged ones merged)");
      if (c.pace == 1000 && !fifteen)
        Figure("record.1000.triangle.bytes_in_10_s", static_cast<double>(r.bytes), "B", "goal under 1 MB (1 048 576)");
    }
  }
}
