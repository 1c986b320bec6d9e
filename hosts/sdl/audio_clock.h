// Maps the host clock to the audio stream's sample positions, so a tone change
// stamped with the clock is rendered at the sample where it belongs. The map
// is anchored at the first buffer request, follows the device slowly (its
// requests jitter by a buffer or so) and re-anchors after a stall.
#pragma once
#include <cstdint>

class AudioClock {
 public:
  static constexpr int64_t StallNs = 40'000'000;  // a device more than this off is re-anchored
  static constexpr double Follow = 1.0 / 32;      // share of the error taken per request

  // latencySamples: how far behind the clock the stream plays changes, at
  // least one buffer request's span plus its jitter, so no change arrives late.
  AudioClock(double sampleRate, double latencySamples) : rate_(sampleRate), latency_(latencySamples) {}

  // At each buffer request: the clock now (ns) and the position of the first
  // sample this request renders.
  void Request(int64_t nowNs, uint64_t firstSample);
  // Where a change stamped at clock time t (ns) is rendered.
  double SampleAt(int64_t timeNs) const;

 private:
  double rate_, latency_;
  bool anchored_ = false;
  double originNs_ = 0;  // clock time of sample 0
};
