// Seeded random input timelines for the whole program on the headless
// backend: pointer steps in picture pixels (0-based, anywhere, also off the
// picture), every button mask 0 to 7, presses from microseconds to seconds and
// bursts of rapid presses. The script is biased toward the deep states: most
// timelines press Go early, click New, place points in the drawing area, end
// the selection, let the figure grow, click New again, and only some click
// Exit; the rest run on until the host's stop time.
// One seed gives one timeline, on any machine.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "hosts/headless/headless_host.h"
#include "program/app/app_procedures.h"
#include "program/app/velmor.h"

namespace monkey {

// splitmix64: small, fast and the same everywhere.
class Rng {
 public:
  explicit Rng(uint64_t seed) : state_(seed) {}
  uint64_t Next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // lo..hi, both included.
  int64_t Range(int64_t lo, int64_t hi) {
    return lo + static_cast<int64_t>(Next() % static_cast<uint64_t>(hi - lo + 1));
  }
  bool Chance(int percent) { return Range(1, 100) <= percent; }
  // Log-uniform in lo..hi: as many short values as long ones, decade by decade.
  uint64_t Spread(uint64_t lo, uint64_t hi) {
    if (hi <= lo) return lo;
    const double a = std::log(static_cast<double>(lo)), b = std::log(static_cast<double>(hi));
    const double u = static_cast<double>(Next() >> 11) / static_cast<double>(1ull << 53);
    return std::clamp(static_cast<uint64_t>(std::exp(a + (b - a) * u)), lo, hi);
  }

 private:
  uint64_t state_;
};

struct Timeline {
  uint64_t seed = 0;
  uint32_t pollCostUs = 20;  // virtual time of one mouse poll
  uint64_t stopAfterMs = 0;
  std::vector<PointerStep> steps;
  std::string plan;  // the scripted phases with their times, for a replay's log
};

// Picture-pixel targets (mouse coordinates minus one).
constexpr int GoX = 319, GoY = 309;
constexpr int NewLeft = StripLeft - 1, NewRight = NewButtonMaxX - 1;      // New answers mouse x <= 537
constexpr int GapLeft = NewButtonMaxX, GapRight = ExitButtonMinX - 2;     // mouse x 538..588: a click does nothing
constexpr int ExitLeft = ExitButtonMinX - 1, ExitRight = StripRight - 1;  // Exit answers mouse x >= 589

constexpr uint64_t Ms = 1000;  // µs

class Script {
 public:
  explicit Script(uint64_t seed) : r_(seed * 0x2545F4914F6CDD1Dull + 0x1234567ull) { tl_.seed = seed; }

  Timeline Build() {
    // Mostly 10 µs a poll and more, so a virtual second of drawing stays at
    // 100 000 polls or fewer; a few timelines at 1 to 9 µs, where even taps of
    // a few µs are seen by a busy loop.
    const int64_t cost = r_.Range(1, 100);
    tl_.pollCostUs = static_cast<uint32_t>(cost <= 4    ? 1
                                           : cost <= 14 ? r_.Range(2, 9)
                                           : cost <= 64 ? r_.Range(10, 60)
                                                        : r_.Range(61, 400));
    End end = TitleScreen();
    if (end == End::Go) end = ReadyState();
    for (int cycles = static_cast<int>(r_.Range(1, 4)); end == End::New; --cycles) {
      Selection();
      end = Drawing(cycles == 1);
    }
    // Time to run on after the script, in polls of a busy loop: the program
    // draws, waits in a state, or has left through Exit long before.
    tl_.stopAfterMs = (t_ + Busy(r_.Spread(1, 20000))) / Ms + 1;
    Note("stop", tl_.stopAfterMs * Ms);
    return tl_;
  }

 private:
  enum class Mode { Title, Strip, Select };  // which masks the noise keeps to
  enum class End { Go, New, Exit, Stay };

  Rng r_;
  Timeline tl_;
  uint64_t t_ = 0;  // the script's clock, µs

  uint64_t Busy(uint64_t polls) const { return polls * tl_.pollCostUs; }  // µs of a polling loop
  void Note(const char* what, uint64_t atUs) {
    tl_.plan += what;
    tl_.plan += "@" + std::to_string(atUs / Ms) + "ms ";
  }
  void Put(int x, int y, uint16_t buttons) { tl_.steps.push_back({t_, x, y, buttons}); }
  void Press(int x, int y, uint16_t buttons, uint64_t holdUs) {
    Put(x, y, buttons);
    t_ += holdUs;
    Put(x, y, 0);
  }

  int Coordinate(int lo, int hi, int size) {
    const int64_t k = r_.Range(1, 100);
    if (k <= 80) return static_cast<int>(r_.Range(lo, hi));
    if (k <= 92) {  // the picture's edges and one past them
      const int edges[] = {-2, -1, 0, 1, size - 2, size - 1, size, size + 1};
      return edges[r_.Range(0, 7)];
    }
    const int far[] = {-32768, 32767, -65536, 65535, -1000000, 1000000};
    return far[r_.Range(0, 5)];
  }
  // lo..hi, with either end more often than the rest: the click tests' edges.
  int Edgy(int lo, int hi) {
    const int64_t k = r_.Range(1, 100);
    return k <= 15 ? lo : k <= 30 ? hi : static_cast<int>(r_.Range(lo, hi));
  }
  int AnyX() { return Coordinate(-300, 940, 640); }
  int AnyY() { return Coordinate(-300, 650, 350); }

  // A mask for noise in `mode`; in the strip a lone left press is moved
  // between the buttons, where it does nothing. Now and then anything goes.
  uint16_t Mask(Mode mode, int& x) {
    if (r_.Chance(2)) return static_cast<uint16_t>(r_.Range(0, 7));
    for (;;) {
      const auto b = static_cast<uint16_t>(r_.Range(0, 7));
      if (mode == Mode::Title && b == 1) continue;
      if (mode == Mode::Select && (b == 1 || b == 2)) continue;
      if (mode == Mode::Strip && b == 1) x = Edgy(GapLeft, GapRight);
      return b;
    }
  }
  // A hold for noise: 2 µs up to what is left of the noise, at most 3 s.
  uint64_t Hold(uint64_t leftUs) { return r_.Spread(2, std::clamp<uint64_t>(leftUs, 3, 3000 * Ms)); }
  // A press meant for a busy loop: a tap of one to three polls, or from
  // microseconds (possibly unseen) to seconds (still down in the next state).
  uint64_t TapHold() {
    const int64_t k = r_.Range(1, 100);
    if (k <= 50) return Busy(static_cast<uint64_t>(r_.Range(1, 3)));
    if (k <= 85) return r_.Spread(2, 200 * Ms);
    return r_.Spread(200 * Ms, 2500 * Ms);
  }

  void Noise(Mode mode, uint64_t durationUs) {
    const uint64_t end = t_ + durationUs;
    while (t_ < end) {
      const uint64_t left = end - t_;
      switch (r_.Range(0, 9)) {
        case 0:
        case 1:  // a move with no button
          Put(AnyX(), AnyY(), 0);
          t_ += Hold(left);
          break;
        case 2:
        case 3:
        case 4: {  // one press
          int x = AnyX();
          const int y = AnyY();
          const uint16_t b = Mask(mode, x);
          Press(x, y, b, Hold(left));
          break;
        }
        case 5:
        case 6: {  // a burst of rapid presses, a few µs each
          int x = AnyX();
          const int y = AnyY();
          const bool sameMask = r_.Chance(50);
          uint16_t b = Mask(mode, x);
          for (int64_t n = r_.Range(2, 40); n > 0; --n) {
            if (!sameMask) b = Mask(mode, x);
            Press(x + static_cast<int>(r_.Range(-3, 3)), y + static_cast<int>(r_.Range(-3, 3)), b,
                  static_cast<uint64_t>(r_.Range(1, 80)));
            t_ += static_cast<uint64_t>(r_.Range(1, 500));
          }
          break;
        }
        case 7: {  // a chord: the mask changes several times before the release
          int x = AnyX();
          const int y = AnyY();
          for (int64_t n = r_.Range(2, 5); n > 0; --n) {
            Put(x, y, Mask(mode, x));
            t_ += Hold(left / 4 + 1);
          }
          Put(x, y, 0);
          break;
        }
        default:  // stillness
          t_ += Hold(left);
          break;
      }
    }
  }

  End TitleScreen() {
    if (r_.Chance(20)) Noise(Mode::Title, Busy(r_.Spread(1, 20000)));
    if (r_.Chance(4)) {  // Go is never pressed
      Note("no-go", t_);
      Noise(Mode::Title, Busy(r_.Spread(100, 30000)));
      return End::Stay;
    }
    Note("go", t_);
    if (r_.Chance(75))
      Press(GoX, GoY, 1, TapHold());
    else
      Press(AnyX(), AnyY(), 1, TapHold());  // the window keeps the cursor on the button
    return End::Go;
  }

  // A left press on New or Exit; off the picture's left or right edge the
  // strip's window brings the cursor onto the button.
  void PressNew() {
    const int x = r_.Chance(85) ? Edgy(NewLeft, NewRight) : static_cast<int>(r_.Range(-500, 485));
    Note("new", t_);
    Press(x, AnyY(), 1, TapHold());
  }
  void PressExit() {
    const int x = r_.Chance(85) ? Edgy(ExitLeft, ExitRight) : static_cast<int>(r_.Range(639, 5000));
    Note("exit", t_);
    Press(x, AnyY(), 1, TapHold());
  }

  End ReadyState() {
    if (r_.Chance(60)) Noise(Mode::Strip, Busy(r_.Spread(1, 20000)));
    const int64_t k = r_.Range(1, 100);
    if (k <= 8) {
      PressExit();
      return End::Exit;
    }
    if (k <= 12) {
      Note("stay-ready", t_);
      return End::Stay;
    }
    PressNew();
    return End::New;
  }

  // Clicks into the drawing area (now and then anywhere: the window keeps
  // the cursor in it), then the right button, unless the fifteenth point ends it.
  void Selection() {
    t_ += 250 * Ms;  // the selection's 100 ms pause, then its first pass at 200 ms
    const int64_t k = r_.Range(1, 100);
    const int64_t points = k <= 12 ? 0 : k <= 52 ? r_.Range(1, 4) : k <= 80 ? r_.Range(5, 14) : r_.Range(15, 18);
    tl_.plan += "select(" + std::to_string(points) + ")@" + std::to_string(t_ / Ms) + "ms ";
    for (int64_t i = 0; i < points; ++i) {
      if (r_.Chance(15)) Noise(Mode::Select, r_.Spread(1 * Ms, 400 * Ms));
      t_ += r_.Spread(1 * Ms, 400 * Ms);
      const bool inArea = r_.Chance(80);
      const int x = inArea ? static_cast<int>(r_.Range(-10, 650)) : AnyX();
      const int y = inArea ? static_cast<int>(r_.Range(20, 360)) : AnyY();
      const int64_t h = r_.Range(1, 100);
      const uint64_t hold = h <= 75   ? static_cast<uint64_t>(r_.Range(100, 190)) * Ms  // one pass sees it
                            : h <= 88 ? r_.Spread(2, 100 * Ms)                          // perhaps no pass
                                      : r_.Spread(200 * Ms, 3500 * Ms);                 // several points
      if (r_.Chance(4)) {  // left held, right added, left let go: 1, 3, 2
        Put(x, y, 1);
        t_ += hold;
        Put(x, y, 3);
        t_ += r_.Spread(2, 300 * Ms);
        Put(x, y, 2);
        t_ += r_.Spread(2, 300 * Ms);
        Put(x, y, 0);
      } else {
        Press(x, y, 1, hold);
      }
    }
    if (points < 15) {
      t_ += r_.Spread(1 * Ms, 300 * Ms);
      Note("right", t_);
      Press(AnyX(), AnyY(), 2, r_.Chance(85) ? static_cast<uint64_t>(r_.Range(100, 300)) * Ms : r_.Spread(2, 100 * Ms));
    }
    t_ += 600 * Ms;  // the drawing's 500 ms pause, and the tone of a last point
  }

  End Drawing(bool lastCycle) {
    Note("draw", t_);
    Noise(Mode::Strip, Busy(r_.Spread(10, 60000)));
    const int64_t k = r_.Range(1, 100);
    if (lastCycle) {
      if (k <= 30) {
        PressExit();
        return End::Exit;
      }
      if (k <= 75) return End::Stay;
      PressNew();  // and stop somewhere in the selection that follows
      t_ += r_.Range(0, 3000) * Ms;
      return End::Stay;
    }
    if (k <= 10) {
      PressExit();
      return End::Exit;
    }
    PressNew();
    return End::New;
  }
};

inline Timeline MakeTimeline(uint64_t seed) { return Script(seed).Build(); }

}  // namespace monkey
