// The speaker's sound as samples: a square wave centred on zero, made of
// band-limited steps (each edge a windowed-sinc step placed at its exact
// fractional sample time), with a short fade at start and stop and the phase
// kept across a change of pitch. Changes are scheduled at sample positions,
// so durations come out exact whatever the buffer size. Pure, no device.
#pragma once
#include <cstdint>

class SquareWave {
 public:
  static constexpr int Half = 16;         // the step's half width, samples
  static constexpr int Delay = Half + 1;  // samples the generator runs ahead of the output
  static constexpr double Cutoff = 0.42;  // of the sample rate
  static constexpr int Phases = 64;       // table resolution, per sample
  static constexpr double FadeMs = 2.0;   // start and stop fade, ms

  SquareWave(double sampleRate, double amplitude);

  // From sample position `at` on, the tone of `period` timer counts
  // (PitClockHz / period Hz), or silence for 0. Positions count samples from
  // the first one rendered; changes must come in order, and one in the past
  // takes effect at once.
  void Change(double at, uint32_t period);
  // The next `count` samples.
  void Render(float* out, int count);

  uint64_t Rendered() const { return rendered_; }
  double SampleRate() const { return rate_; }

 private:
  void Step(float* out);
  void AddStep(double at, double jump);
  void Apply(double at, uint32_t period);

  static constexpr int QueueSize = 64;
  static constexpr int Ring = 64;  // > 2·Half + 2, a power of two
  struct Pending {
    double at;
    uint32_t period;
  };

  double rate_, amplitude_, fadeStep_;
  uint64_t rendered_ = 0;  // output samples so far
  int64_t next_ = Delay;   // generator position: the sample it computes next (output position + Delay)
  float ring_[Ring] = {};  // samples not yet output, with the steps' tails
  Pending queue_[QueueSize];
  int head_ = 0, tail_ = 0;
  bool gate_ = false;      // the tone is asked for
  int level_ = 0;          // the square's sign, 0 while stopped
  double halfPeriod_ = 0;  // samples
  double edge_ = 0;        // time of the next edge, samples
  double fade_ = 0;        // 0..1
};
