// The speaker's stream without a device: the stamped tone changes handed
// from the program's thread to the audio device's (a single-producer,
// single-consumer queue), and the samples each buffer request takes, every
// change rendered at the sample its stamp maps to (AudioClock), however
// late it was handed over, as long as that is within the clock's latency.
#pragma once
#include <atomic>
#include <cstdint>

#include "hosts/sdl/audio_clock.h"
#include "hosts/sdl/square_wave.h"

class SpeakerStream {
 public:
  static constexpr double MarginMs = 5;  // jitter allowance on top of one request's span

  // requestSamples: what a buffer request asks for.
  SpeakerStream(double sampleRate, int requestSamples, double amplitude);

  // Before the first request: the tone the stream starts with (0 silence).
  void Start(uint32_t period) { wave_.Change(0, period); }
  // The program's thread: from clock time atNs (host clock, ns) on, the tone
  // of `period` timer counts, or silence for 0. False when the device has
  // stopped taking changes (the queue is full): the change is dropped.
  bool Push(int64_t atNs, uint32_t period);
  // The device's thread: the next `count` samples, asked for at clock time nowNs.
  void Fill(int64_t nowNs, float* out, int count);

 private:
  struct Change {
    int64_t atNs;
    uint32_t period;
  };
  static constexpr uint32_t QueueSize = 256;
  Change queue_[QueueSize] = {};
  std::atomic<uint32_t> head_{0}, tail_{0};
  SquareWave wave_;
  AudioClock clock_;
};
