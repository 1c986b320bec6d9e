// The speaker's device side: the opening on its own thread, a single-producer
// queue of stamped changes, the device callback that maps them to sample
// positions and renders the wave.
#include "hosts/sdl/sdl_audio.h"

#include <SDL.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

#include "hosts/sdl/audio_clock.h"
#include "hosts/sdl/monotonic.h"
#include "hosts/sdl/quiet_stderr.h"
#include "hosts/sdl/square_wave.h"

namespace {

constexpr int WantRate = 48000;     // samples per second
constexpr int WantSamples = 768;    // per buffer request: 16 ms, a whole number of ms
constexpr double Amplitude = 0.25;  // of full scale
constexpr double MarginMs = 5;      // jitter allowance on top of one request's span

struct Change {
  int64_t atNs;
  uint32_t period;
};

// Changes from the program's thread to the device's; single producer, single consumer.
constexpr uint32_t QueueSize = 256;
Change queue[QueueSize];
std::atomic<uint32_t> queueHead{0}, queueTail{0};

// The tone the program last asked for, kept while no device is open yet.
std::atomic<uint32_t> asked{0};
// Set by the opening thread once the device plays; the program's thread queues changes from then on.
std::atomic<SDL_AudioDeviceID> device{0};
// The opening runs on a thread of its own, detached: the process may end on
// any path (a lost display ends it at once) without waiting for it.
std::mutex openingLock;
std::condition_variable openingDone;
bool opened = false;   // the opening is over, device or none
bool started = false;  // the display thread only

std::optional<SquareWave> wave;  // written before the device plays, then the device's thread only
std::optional<AudioClock> streamClock;

void Callback(void*, Uint8* stream, int bytes) {
  const int64_t now = MonotonicNs();
  streamClock->Request(now, wave->Rendered());
  uint32_t head = queueHead.load(std::memory_order_relaxed);
  const uint32_t tail = queueTail.load(std::memory_order_acquire);
  for (; head != tail; ++head) {
    const Change& c = queue[head % QueueSize];
    wave->Change(streamClock->SampleAt(c.atNs), c.period);
  }
  queueHead.store(head, std::memory_order_release);
  wave->Render(reinterpret_cast<float*>(stream), bytes / static_cast<int>(sizeof(float)));
}

void Open() {
  // Audio libraries report a missing device on standard error; the program
  // carries on silently instead.
  QuietStderr quiet;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
  SDL_AudioSpec want{}, have{};
  want.freq = WantRate;
  want.format = AUDIO_F32SYS;
  want.channels = 1;
  want.samples = WantSamples;
  want.callback = Callback;
  const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (id == 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  wave.emplace(have.freq, Amplitude);
  streamClock.emplace(have.freq, 2.0 * have.samples + have.freq * MarginMs / 1000.0);
  // From here on the program's thread queues its changes; the tone it asked
  // for before is where the wave starts. A change made in between is in the
  // queue, in `asked`, or both (then applied twice, which changes nothing).
  device.store(id);
  wave->Change(0, asked.load());
  SDL_PauseAudioDevice(id, 0);
}

}  // namespace

void OpenSpeaker() {
  if (started) return;
  started = true;
  std::thread([] {
    Open();
    std::lock_guard lock(openingLock);
    opened = true;
    openingDone.notify_all();
  }).detach();
}

void SpeakerTone(uint32_t period) {
  asked.store(period);
  if (device.load() == 0) return;
  const uint32_t tail = queueTail.load(std::memory_order_relaxed);
  if (tail - queueHead.load(std::memory_order_acquire) >= QueueSize) return;  // the device has stopped taking them
  queue[tail % QueueSize] = Change{MonotonicNs(), period};
  queueTail.store(tail + 1, std::memory_order_release);
}

void CloseSpeaker() {
  if (started) {
    std::unique_lock lock(openingLock);
    openingDone.wait(lock, [] { return opened; });
  }
  const SDL_AudioDeviceID id = device.exchange(0);
  if (id != 0) SDL_CloseAudioDevice(id);
}
