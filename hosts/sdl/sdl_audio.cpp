// The speaker's device side: the opening on its own thread, and the device
// callback that renders the stream of stamped changes (speaker_stream.h).
#include "hosts/sdl/sdl_audio.h"

#include <SDL.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

#include "hosts/sdl/monotonic.h"
#include "hosts/sdl/quiet_stderr.h"
#include "hosts/sdl/speaker_stream.h"

namespace {

constexpr int WantRate = 48000;     // samples per second
constexpr int WantSamples = 768;    // per buffer request: 16 ms, a whole number of ms
constexpr double Amplitude = 0.25;  // of full scale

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

std::optional<SpeakerStream> stream;  // made before the device plays

void Callback(void*, Uint8* out, int bytes) {
  stream->Fill(MonotonicNs(), reinterpret_cast<float*>(out), bytes / static_cast<int>(sizeof(float)));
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
  // From here on the program's thread queues its changes; the tone it asked
  // for before is where the wave starts. A change made in between is in the
  // queue, in `asked`, or both (then applied twice, which changes nothing).
  stream.emplace(have.freq, have.samples, Amplitude);
  device.store(id);
  stream->Start(asked.load());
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

void SpeakerTone(uint32_t period, uint64_t atUs) {
  asked.store(period);
  if (device.load() == 0) return;
  stream->Push(static_cast<int64_t>(atUs) * 1000, period);  // dropped if the device has stopped taking them
}

void CloseSpeaker() {
  if (started) {
    std::unique_lock lock(openingLock);
    openingDone.wait(lock, [] { return opened; });
  }
  const SDL_AudioDeviceID id = device.exchange(0);
  if (id != 0) SDL_CloseAudioDevice(id);
}
