// The clock-to-sample map of the audio stream.
#include "hosts/sdl/audio_clock.h"

void AudioClock::Request(int64_t nowNs, uint64_t firstSample) {
  const double expected = originNs_ + static_cast<double>(firstSample) * 1e9 / rate_;
  const double error = static_cast<double>(nowNs) - expected;
  if (!anchored_ || error > StallNs || error < -StallNs) {
    // Puts sample 0 where firstSample falls exactly at nowNs, taking the whole error at once.
    originNs_ = static_cast<double>(nowNs) - static_cast<double>(firstSample) * 1e9 / rate_;
    anchored_ = true;
  } else {
    // A request 3.2 ms late moves the origin only 0.1 ms, so jitter is smoothed while drift is
    // followed.
    originNs_ += error * Follow;
  }
}

double AudioClock::SampleAt(int64_t timeNs) const {
  return (static_cast<double>(timeNs) - originNs_) * rate_ / 1e9 + latency_;
}
