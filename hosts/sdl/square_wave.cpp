// Band-limited square wave: naive samples of the faded square plus, at every
// edge, the difference between a band-limited step and the naive step, spread
// over Half samples on each side (so the output runs Delay samples behind).
#include "hosts/sdl/square_wave.h"

#include <algorithm>
#include <cmath>

#include "machine/host.h"

namespace {

constexpr int TableSize = 2 * SquareWave::Half * SquareWave::Phases + 1;

// The band-limited unit step at offsets -Half..Half samples: the running
// integral of a Blackman-windowed sinc, 0 at the left end, exactly 1 at the right.
struct StepTable {
  float v[TableSize];
  StepTable() {
    constexpr double pi = 3.14159265358979323846;
    constexpr double fc = SquareWave::Cutoff;
    constexpr int fine = 16;  // integration sub-steps per table step
    const double dx = 1.0 / (SquareWave::Phases * fine);
    double sum = 0, acc[TableSize];
    acc[0] = 0;
    for (int i = 1; i < TableSize; ++i) {
      for (int k = 0; k < fine; ++k) {
        const double x = -SquareWave::Half + ((i - 1) * fine + k + 0.5) * dx;
        const double t = 2 * fc * x;
        const double sinc = t == 0 ? 1.0 : std::sin(pi * t) / (pi * t);
        const double w = (x + SquareWave::Half) / (2.0 * SquareWave::Half);
        const double blackman = 0.42 - 0.5 * std::cos(2 * pi * w) + 0.08 * std::cos(4 * pi * w);
        sum += 2 * fc * sinc * blackman * dx;
      }
      acc[i] = sum;
    }
    for (int i = 0; i < TableSize; ++i) v[i] = static_cast<float>(acc[i] / sum);
  }
  // H(x) for x in [-Half, Half], interpolated.
  double At(double x) const {
    const double p = (x + SquareWave::Half) * SquareWave::Phases;
    if (p <= 0) return 0;
    if (p >= TableSize - 1) return 1;
    const int i = static_cast<int>(p);
    const double f = p - i;
    return v[i] + (v[i + 1] - v[i]) * f;
  }
};

const StepTable& Steps() {
  static const StepTable table;
  return table;
}

}  // namespace

SquareWave::SquareWave(double sampleRate, double amplitude)
    : rate_(sampleRate), amplitude_(amplitude), fadeStep_(1.0 / std::max(1.0, sampleRate * FadeMs / 1000.0)) {
  Steps();
}

void SquareWave::Change(double at, uint32_t period) {
  const int next = (tail_ + 1) % QueueSize;
  if (next == head_) head_ = (head_ + 1) % QueueSize;  // full: the oldest change is dropped
  queue_[tail_] = Pending{at, period};
  tail_ = next;
}

void SquareWave::AddStep(double at, double jump) {
  if (jump == 0) return;
  const StepTable& table = Steps();
  const int64_t first = static_cast<int64_t>(std::ceil(at - Half));
  const int64_t last = static_cast<int64_t>(std::floor(at + Half));
  for (int64_t m = first; m <= last; ++m) {
    // Samples up to the current one already hold the naive step when they lie
    // after it; later ones will receive it when they are computed.
    const double naive = (m >= at) ? 1.0 : 0.0;
    ring_[m & (Ring - 1)] += static_cast<float>(jump * (table.At(static_cast<double>(m) - at) - naive));
  }
}

void SquareWave::Apply(double at, uint32_t period) {
  if (period == 0) {
    gate_ = false;
    return;
  }
  const double half = rate_ * period / PitClockHz / 2;
  if (level_ == 0) {
    level_ = 1;
    AddStep(at, amplitude_ * fade_);
    edge_ = at + half;
  } else {
    // Keep the phase: the same fraction of the half period is left.
    const double left = std::clamp((edge_ - at) / halfPeriod_, 0.0, 1.0);
    edge_ = at + left * half;
  }
  halfPeriod_ = half;
  gate_ = true;
}

void SquareWave::Step(float* out) {
  const int64_t n = next_;
  const double now = static_cast<double>(n);
  // Everything that happens in (n - 1, n], in time order.
  for (;;) {
    const bool haveChange = head_ != tail_ && queue_[head_].at <= now;
    const bool haveEdge = level_ != 0 && edge_ <= now;
    if (!haveChange && !haveEdge) break;
    if (haveChange && (!haveEdge || queue_[head_].at <= edge_)) {
      const Pending p = queue_[head_];
      head_ = (head_ + 1) % QueueSize;
      Apply(std::max(p.at, now - 1), p.period);
    } else {
      AddStep(edge_, amplitude_ * fade_ * (-2 * level_));
      level_ = -level_;
      edge_ += halfPeriod_;
    }
  }
  if (level_ != 0) {
    fade_ = gate_ ? std::min(1.0, fade_ + fadeStep_) : std::max(0.0, fade_ - fadeStep_);
    if (!gate_ && fade_ == 0) level_ = 0;  // faded out: the oscillator stops
  }
  ring_[n & (Ring - 1)] += static_cast<float>(amplitude_ * fade_ * level_);
  float& done = ring_[(n - Delay) & (Ring - 1)];
  *out = done;
  done = 0;
  ++next_;
  ++rendered_;
}

void SquareWave::Render(float* out, int count) {
  for (int i = 0; i < count; ++i) Step(out + i);
}
