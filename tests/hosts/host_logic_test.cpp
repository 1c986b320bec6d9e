// The real backend's pure parts, without a window or a device: where the
// picture sits and how the pointer maps onto it, the terminal's byte stream,
// the speaker's band-limited square wave and the clock-to-sample map.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "hosts/common/picture_fit.h"
#include "hosts/sdl/audio_clock.h"
#include "hosts/sdl/speaker_stream.h"
#include "hosts/sdl/square_wave.h"
#include "hosts/sdl/terminal_codes.h"
#include "machine/host.h"

namespace {

// ---- picture geometry ----

TEST(PictureFit, StartScaleIsLargestWholeFit) {
  const struct {
    int w, h, s;
  } cases[] = {{1280, 1024, 2}, {1024, 768, 1}, {1919, 1439, 2}, {1920, 1440, 3},
               {3840, 2160, 4}, {600, 400, 1},  {2560, 1400, 2}};
  for (const auto& c : cases) EXPECT_EQ(StartScale(c.w, c.h), c.s) << c.w << "x" << c.h;
}

// The rectangle FitPicture gives a w × h output: `want`, field by field.
void ExpectFit(const PictureRect& r, const PictureRect& want, int w, int h) {
  EXPECT_EQ(r.x, want.x) << w << "x" << h;
  EXPECT_EQ(r.y, want.y) << w << "x" << h;
  EXPECT_EQ(r.w, want.w) << w << "x" << h;
  EXPECT_EQ(r.h, want.h) << w << "x" << h;
}

TEST(PictureFit, FourThreeCentredWithBars) {
  const struct {
    int w, h;
    PictureRect r;
  } cases[] = {{1280, 960, {0, 0, 1280, 960}}, {1400, 960, {60, 0, 1280, 960}},    {1280, 1200, {0, 120, 1280, 960}},
               {640, 480, {0, 0, 640, 480}},   {1921, 1080, {240, 0, 1440, 1080}}, {1000, 1001, {0, 125, 1000, 750}}};
  for (const auto& c : cases) ExpectFit(FitPicture(c.w, c.h), c.r, c.w, c.h);
}

TEST(PictureFit, PrescaleIsWholeMultipleBelowTheRectangle) {
  EXPECT_EQ(PrescaleFor(FitPicture(1280, 960)).kx, 2);
  EXPECT_EQ(PrescaleFor(FitPicture(1280, 960)).ky, 2);  // 960 / 350 = 2.74
  EXPECT_EQ(PrescaleFor(FitPicture(1920, 1440)).kx, 3);
  EXPECT_EQ(PrescaleFor(FitPicture(1920, 1440)).ky, 4);
  EXPECT_EQ(PrescaleFor(FitPicture(400, 300)).kx, 1);  // smaller than the picture: at least 1
  EXPECT_EQ(PrescaleFor(FitPicture(400, 300)).ky, 1);
}

// Every picture pixel's centre, through the output pixel holding it (as an
// event names it, mapped from its own centre), comes back to that pixel.
void ExpectEveryPixelMapsBack(const PictureRect& r, int w, int h) {
  for (int py = 0; py < PictureHeight; ++py)
    for (int px = 0; px < PictureWidth; ++px) {
      double ox, oy;
      PictureToOutput(r, px, py, ox, oy);
      int bx, by;
      OutputToPicture(r, std::floor(ox) + 0.5, std::floor(oy) + 0.5, bx, by);
      ASSERT_EQ(bx, px) << w << "x" << h << " at " << px << "," << py;
      ASSERT_EQ(by, py) << w << "x" << h << " at " << px << "," << py;
    }
}

TEST(PictureFit, EveryPixelCentreMapsBackToItsPixel) {
  for (const auto& size : {std::pair{1280, 960}, std::pair{1400, 1000}, std::pair{2880, 2160}, std::pair{640, 480}})
    ExpectEveryPixelMapsBack(FitPicture(size.first, size.second), size.first, size.second);
}

TEST(PictureFit, BarsAndCornersMapToTheEdges) {
  const PictureRect r = FitPicture(1400, 960);  // bars 60 wide on each side
  int px, py;
  OutputToPicture(r, 10.5, 500.5, px, py);
  EXPECT_LT(px, 0);  // left of the picture: the driver clamps it to its limit
  OutputToPicture(r, 1390.5, 500.5, px, py);
  EXPECT_GE(px, PictureWidth);
  OutputToPicture(r, 60.5, 0.5, px, py);
  EXPECT_EQ(px, 0);
  EXPECT_EQ(py, 0);
  OutputToPicture(r, 60 + 1279.5, 959.5, px, py);
  EXPECT_EQ(px, PictureWidth - 1);
  EXPECT_EQ(py, PictureHeight - 1);
}

// Full screen: the window is the whole display (output pixels, HiDPI ones
// included); the picture keeps 4:3 between bars, and the pointer maps exactly.
TEST(PictureFit, FullScreenOutputsKeepFourThreeAndMapExactly) {
  const struct {
    int w, h;
    PictureRect r;
  } cases[] = {{1920, 1080, {240, 0, 1440, 1080}}, {1920, 1200, {160, 0, 1600, 1200}},
               {2560, 1440, {320, 0, 1920, 1440}}, {3840, 2160, {480, 0, 2880, 2160}},
               {1366, 768, {171, 0, 1024, 768}},   {1280, 1024, {0, 32, 1280, 960}},
               {1024, 768, {0, 0, 1024, 768}},     {2880, 1800, {240, 0, 2400, 1800}}};
  for (const auto& c : cases) {
    const PictureRect r = FitPicture(c.w, c.h);
    ExpectFit(r, c.r, c.w, c.h);
    ExpectEveryPixelMapsBack(r, c.w, c.h);
    // The picture's first and last output pixels are its corner pixels; the bars lie outside it.
    int px, py;
    OutputToPicture(r, r.x + 0.5, r.y + 0.5, px, py);
    EXPECT_EQ(px, 0) << c.w << "x" << c.h;
    EXPECT_EQ(py, 0) << c.w << "x" << c.h;
    OutputToPicture(r, r.x + r.w - 0.5, r.y + r.h - 0.5, px, py);
    EXPECT_EQ(px, PictureWidth - 1) << c.w << "x" << c.h;
    EXPECT_EQ(py, PictureHeight - 1) << c.w << "x" << c.h;
    if (r.x > 0) {
      OutputToPicture(r, r.x - 0.5, r.y + 0.5, px, py);
      EXPECT_LT(px, 0) << c.w << "x" << c.h;
      OutputToPicture(r, r.x + r.w + 0.5, r.y + 0.5, px, py);
      EXPECT_GE(px, PictureWidth) << c.w << "x" << c.h;
    }
    if (r.y > 0) {
      OutputToPicture(r, r.x + 0.5, r.y - 0.5, px, py);
      EXPECT_LT(py, 0) << c.w << "x" << c.h;
      OutputToPicture(r, r.x + 0.5, r.y + r.h + 0.5, px, py);
      EXPECT_GE(py, PictureHeight) << c.w << "x" << c.h;
    }
  }
}

// ---- terminal ----

TEST(TerminalCodes, PcColoursInAnsiOrder) {
  const int fg[16] = {30, 34, 32, 36, 31, 35, 33, 39, 90, 94, 92, 96, 91, 95, 93, 97};
  const int bg[16] = {49, 44, 42, 46, 41, 45, 43, 47, 100, 104, 102, 106, 101, 105, 103, 107};
  for (int c = 0; c < 16; ++c) {
    EXPECT_EQ(AnsiForeground(c), fg[c]) << "colour " << c;
    EXPECT_EQ(AnsiBackground(c), bg[c]) << "colour " << c;
  }
}

TEST(TerminalCodes, AnsiStream) {
  TerminalCodes t(true, 80, 25);
  EXPECT_EQ(t.Text("a", 7, 0), "a");  // the colours the console starts in: the terminal's own
  EXPECT_EQ(t.Text("b", 12, 0), "\x1b[91;49mb");
  EXPECT_EQ(t.Text("c", 12, 0), "c");  // no repeat while the colours stay
  EXPECT_EQ(t.Move(10, 5), "\x1b[5;10H");
  EXPECT_EQ(t.Clear(14, 1), "\x1b[93;44m\x1b[2J\x1b[H");
  EXPECT_EQ(t.LineEnd(), "\r\n");
  EXPECT_EQ(t.Text("x\ty", 14, 1), "x y");  // control characters never reach the terminal
  EXPECT_EQ(t.Reset(), "\x1b[0m\x1b[?25h");
  EXPECT_EQ(t.Text("d", 12, 0), "\x1b[91;49md");  // after a reset the colours are set again
}

TEST(TerminalCodes, PlainStreamHasNoEscapesAndKeepsTheLayout) {
  TerminalCodes t(false, 80, 25);
  std::string out = t.Clear(7, 0);
  out += t.Move(10, 5) + t.Text("Thank you", 12, 0);
  out += t.Move(32, 6) + t.Text("grown", 12, 0);
  out += t.Move(30, 8) + t.Text("Velmor", 11, 0);
  out += t.Move(30, 9) + t.Text("Lane", 11, 0);
  EXPECT_EQ(out.find('\x1b'), std::string::npos);
  EXPECT_EQ(out,
            "\n\n\n\n         Thank you\n                               grown\n\n"
            "                             Velmor\n                             Lane");
  EXPECT_EQ(t.Reset(), "");
}

TEST(TerminalCodes, PlainMovesFollowWrapsAndNeverGoBack) {
  TerminalCodes t(false, 80, 25);
  // 85 characters wrap onto row 2 as the console model wraps them: row 3 is one line end away.
  EXPECT_EQ(t.Text(std::string(85, 'x'), 7, 0), std::string(85, 'x'));
  EXPECT_EQ(t.Move(1, 3), "\n");
  EXPECT_EQ(t.Text("abc", 7, 0), "abc");
  EXPECT_EQ(t.Move(2, 3), "\n ");     // back on the same row: a fresh line, then the column
  EXPECT_EQ(t.Move(5, 1), "\n    ");  // an earlier row: the same
  EXPECT_EQ(t.LineEnd(), "\n");
  EXPECT_EQ(t.Clear(7, 0), "");  // already at the start of a line
}

TEST(TerminalCodes, AFreshLineOnlyWhereTheTextLeftTheCursorMidLine) {
  // The closing notice ends with the cursor at column 15 of row 14: the
  // shell's prompt after the program must not start there.
  for (bool ansi : {true, false}) {
    SCOPED_TRACE(ansi ? "ansi" : "plain");
    const std::string end = ansi ? "\r\n" : "\n";
    TerminalCodes t(ansi, 80, 25);
    EXPECT_EQ(t.FreshLine(), "");  // nothing written
    t.Move(15, 14);
    EXPECT_EQ(t.FreshLine(), end);
    EXPECT_EQ(t.FreshLine(), "");  // once
    t.Text("refused", 7, 0);
    t.LineEnd();
    EXPECT_EQ(t.FreshLine(), "");        // a line already ended
    t.Text(std::string(80, 'x'), 7, 0);  // up to the right edge: the next character starts a new row
    EXPECT_EQ(t.FreshLine(), "");
    t.Text("y", 7, 0);
    EXPECT_EQ(t.FreshLine(), end);
  }
}

// ---- speaker ----

constexpr double Rate = 48000, Amp = 0.25;

uint32_t PeriodFor(double hz) { return static_cast<uint32_t>(PitClockHz / hz); }

std::vector<float> Render(SquareWave& w, int total, int chunk) {
  std::vector<float> out(static_cast<size_t>(total));
  for (int i = 0; i < total; i += chunk) w.Render(out.data() + i, std::min(chunk, total - i));
  return out;
}

int FirstLoud(const std::vector<float>& s) {
  for (size_t i = 0; i < s.size(); ++i)
    if (std::abs(s[i]) > Amp / 2) return static_cast<int>(i);
  return -1;
}
int LastLoud(const std::vector<float>& s) {
  for (size_t i = s.size(); i-- > 0;)
    if (std::abs(s[i]) > Amp / 2) return static_cast<int>(i);
  return -1;
}

// Sum of x·sin and x·cos at f, Hann-windowed: the level of one frequency.
double Level(const std::vector<float>& s, size_t from, size_t to, double hz) {
  double re = 0, im = 0;
  const double n = static_cast<double>(to - from);
  for (size_t i = from; i < to; ++i) {
    const double k = static_cast<double>(i - from);
    const double w = 0.5 - 0.5 * std::cos(2 * M_PI * k / n);
    re += w * s[i] * std::cos(2 * M_PI * hz * k / Rate);
    im += w * s[i] * std::sin(2 * M_PI * hz * k / Rate);
  }
  return std::sqrt(re * re + im * im) / n;
}

TEST(SquareWave, ToneLastsItsTimeWhateverTheBuffer) {
  std::vector<float> first;
  for (int chunk : {1, 37, 512, 768, 1024}) {
    SquareWave w(Rate, Amp);
    w.Change(1000.3, PeriodFor(1000));
    w.Change(1000.3 + 4800, 0);  // 100 ms later
    const std::vector<float> s = Render(w, 12000, chunk);
    const int on = FirstLoud(s), off = LastLoud(s);
    ASSERT_GE(on, 0);
    EXPECT_NEAR(off - on, 4800, 4) << "chunk " << chunk;
    EXPECT_NEAR(on, 1000.3 + Rate * SquareWave::FadeMs / 2000, 4) << "chunk " << chunk;
    if (first.empty()) first = s;
    EXPECT_EQ(s, first) << "chunk " << chunk;  // the same samples, however they were asked for
  }
}

TEST(SquareWave, CentredAndSilentBeforeAndAfter) {
  SquareWave w(Rate, Amp);
  w.Change(2000, PeriodFor(440));
  w.Change(2000 + 24000, 0);
  const std::vector<float> s = Render(w, 30000, 512);
  for (int i = 0; i < 2000 - SquareWave::Half; ++i) ASSERT_EQ(s[i], 0.0f) << i;
  const int quiet = 2000 + 24000 + static_cast<int>(Rate * SquareWave::FadeMs / 1000) + SquareWave::Half + 2;
  for (int i = quiet; i < 30000; ++i) ASSERT_LT(std::abs(s[i]), 1e-6) << i;
  double sum = 0;
  for (int i = 2000; i < 26000; ++i) sum += s[i];
  EXPECT_LT(std::abs(sum / 24000), 0.01 * Amp);  // no DC: centred on zero
  // No click: the start fades in rather than jumping to full level.
  for (int i = 2000 - SquareWave::Half; i < 2000 + 10; ++i) EXPECT_LT(std::abs(s[i]), 0.3 * Amp) << i;
}

TEST(SquareWave, AliasesAreInaudible) {
  // 5 kHz: a naive square's 7th, 9th and 11th harmonics (35, 45 and 55 kHz)
  // fold back to 12.9, 2.9 and 7.1 kHz at a seventh, a ninth and an eleventh
  // of the fundamental's level.
  const uint32_t period = 238;
  const double f = static_cast<double>(PitClockHz) / period;
  SquareWave w(Rate, Amp);
  w.Change(0, period);
  const std::vector<float> s = Render(w, 48000, 1024);
  const double fundamental = Level(s, 4800, 48000, f);
  for (double alias : {Rate - 7 * f, Rate - 9 * f, 11 * f - Rate}) {
    const double db = 20 * std::log10(Level(s, 4800, 48000, std::abs(alias)) / fundamental);
    EXPECT_LT(db, -60) << "alias at " << std::abs(alias) << " Hz";
  }
  // The harmonic below the cutoff stays, at a third of the fundamental.
  EXPECT_NEAR(Level(s, 4800, 48000, 3 * f) / fundamental, 1.0 / 3, 0.03);
}

// Zero crossings of the wave, by linear interpolation, in output samples.
std::vector<double> Crossings(const std::vector<float>& s, int from, int to) {
  std::vector<double> out;
  for (int i = from; i + 1 < to; ++i)
    if ((s[i] < 0) != (s[i + 1] < 0) && s[i] != s[i + 1]) out.push_back(i + s[i] / (s[i] - s[i + 1]));
  return out;
}

TEST(SquareWave, PitchChangeKeepsThePhaseWithNoGap) {
  const uint32_t p1 = PeriodFor(1000), p2 = PeriodFor(500);
  const double half1 = Rate * p1 / PitClockHz / 2, half2 = Rate * p2 / PitClockHz / 2;
  const double start = 1000, change = start + 40 * half1 + 0.25 * half1;  // a quarter into a half period
  SquareWave w(Rate, Amp);
  w.Change(start, p1);
  w.Change(change, p2);
  w.Change(change + 4800, 0);
  const std::vector<float> s = Render(w, 10000, 700);
  const std::vector<double> c = Crossings(s, static_cast<int>(start) + 200, static_cast<int>(change + 4000));
  ASSERT_GT(c.size(), 10u);
  size_t next = 0;
  while (c[next] < change) ++next;
  EXPECT_NEAR(c[next] - change, 0.75 * half2, 0.5);  // the rest of the half period, at the new pitch
  EXPECT_NEAR(c[next - 1], change - 0.25 * half1, 0.5);
  for (size_t i = next + 1; i < c.size(); ++i) EXPECT_NEAR(c[i] - c[i - 1], half2, 0.5);
  for (int i = static_cast<int>(start) + 200; i < static_cast<int>(change + 4000); ++i)
    if (std::abs(s[i]) < 0.05 * Amp) {
      ASSERT_GT(std::abs(s[i - 2]) + std::abs(s[i + 2]), Amp) << "gap at " << i;
    }
}

// ---- clock to samples ----

TEST(AudioClock, DurationsHoldUnderJitter) {
  const double latency = 2 * 768 + 240;
  AudioClock clock(Rate, latency);
  uint64_t sample = 0;
  uint32_t lcg = 1;
  double worstLate = 1e9;
  for (int i = 0; i < 400; ++i) {  // 768-sample requests, 16 ms apart, each up to ±3 ms off
    lcg = lcg * 1664525u + 1013904223u;
    const int64_t jitter = static_cast<int64_t>(lcg >> 8) % 6'000'000 - 3'000'000;
    const int64_t now = 1'000'000'000 + static_cast<int64_t>(sample * 1e9 / Rate) + jitter;
    clock.Request(now, sample);
    // A change stamped just after the previous request is never placed before this one's samples.
    worstLate = std::min(worstLate, clock.SampleAt(now - 19'000'000) - static_cast<double>(sample));
    // The map does not wander with the jitter: a request's own time maps within
    // 3.5 ms of its first sample (plus the latency).
    EXPECT_NEAR(clock.SampleAt(now - jitter) - latency, static_cast<double>(sample), 168) << "request " << i;
    sample += 768;
  }
  EXPECT_GE(worstLate, 0);
}

TEST(AudioClock, StallReanchors) {
  AudioClock clock(Rate, 1000);
  int64_t now = 5'000'000'000;
  uint64_t sample = 0;
  for (int i = 0; i < 50; ++i, sample += 768, now += 16'000'000) clock.Request(now, sample);
  now += 250'000'000;  // the device stopped asking for a quarter of a second
  clock.Request(now, sample);
  EXPECT_NEAR(clock.SampleAt(now), static_cast<double>(sample) + 1000, 1);
  // Small, steady lateness is followed rather than jumped over.
  AudioClock follow(Rate, 1000);
  follow.Request(0, 0);
  follow.Request(16'000'000 + 10'000'000, 768);
  EXPECT_NEAR(follow.SampleAt(26'000'000), 768 + 1000 + 480 * (1 - AudioClock::Follow), 1);
}

// ---- the stream of stamped changes ----

// A 100 ms beep from 50 ms on, its changes handed over `lateNs` after their
// stamps (a program thread that woke late from its delay), rendered by
// 768-sample requests 16 ms apart: the beep's samples, at its stamps.
TEST(SpeakerStream, AChangeHandedOverLateSoundsAtItsStamp) {
  const uint32_t period = PeriodFor(1000);
  const int64_t t0 = 3'000'000'000, on = t0 + 50'000'000, off = on + 100'000'000;
  for (int64_t lateNs : {int64_t{0}, int64_t{7'000'000}, int64_t{20'000'000}}) {
    SCOPED_TRACE(::testing::Message() << "handed over " << lateNs / 1'000'000 << " ms late");
    SpeakerStream stream(Rate, 768, Amp);
    stream.Start(0);
    struct Handed {
      int64_t atNs, stampNs;
      uint32_t period;
    };
    const Handed changes[] = {{on, on, period}, {off + lateNs, off, 0}};
    size_t next = 0;
    std::vector<float> s(48 * 768);
    for (int i = 0; i < 48; ++i) {
      const int64_t now = t0 + int64_t{i} * 16'000'000;
      for (; next < std::size(changes) && changes[next].atNs <= now; ++next)
        ASSERT_TRUE(stream.Push(changes[next].stampNs, changes[next].period));
      stream.Fill(now, s.data() + i * 768, 768);
    }
    const int first = FirstLoud(s), last = LastLoud(s);
    ASSERT_GE(first, 0);
    EXPECT_NEAR(last - first, 4800, 4);  // 100 ms, however late the end was handed over
  }
}

}  // namespace
