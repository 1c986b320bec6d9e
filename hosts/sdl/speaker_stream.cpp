// The speaker's queue of stamped changes and the buffer requests that render them.
#include "hosts/sdl/speaker_stream.h"

// Push queues stamped changes on one thread; Fill, on another, turns the stamps into sample
// positions and hands them to the wave before rendering.
SpeakerStream::SpeakerStream(double sampleRate, int requestSamples, double amplitude)
    : wave_(sampleRate, amplitude), clock_(sampleRate, 2.0 * requestSamples + sampleRate * MarginMs / 1000.0) {}

bool SpeakerStream::Push(int64_t atNs, uint32_t period) {
  const uint32_t tail = tail_.load(std::memory_order_relaxed);
  // Unsigned subtraction survives counter wraparound: tail 2 minus head 4294967294 gives 4
  // waiting.
  if (tail - head_.load(std::memory_order_acquire) >= QueueSize) return false;
  queue_[tail % QueueSize] = Change{atNs, period};
  tail_.store(tail + 1, std::memory_order_release);
  return true;
}

void SpeakerStream::Fill(int64_t nowNs, float* out, int count) {
  clock_.Request(nowNs, wave_.Rendered());
  uint32_t head = head_.load(std::memory_order_relaxed);
  const uint32_t tail = tail_.load(std::memory_order_acquire);
  for (; head != tail; ++head) {
    const Change& c = queue_[head % QueueSize];
    wave_.Change(clock_.SampleAt(c.atNs), c.period);
  }
  // Released only after the slots are read, so Push cannot overwrite one still in use.
  head_.store(head, std::memory_order_release);
  wave_.Render(out, count);
}
