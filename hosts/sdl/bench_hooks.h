// What the benchmark (bench/) reads of the desktop host and does to it;
// nothing of the program uses it.
#pragma once
#include <cstdint>

// What the display thread has done, for the benchmark: presents, with the
// widest gap between two and the time they took, and its reads of the window
// system's events, with the longest stretch in which it read none.
struct SdlHostCounters {
  uint64_t presents = 0;
  int64_t widestPresentGapNs = 0;
  int64_t presentNs = 0;
  uint64_t pumps = 0;
  int64_t widestPumpGapNs = 0;
};
SdlHostCounters SdlCounters();
void ResetSdlCounters();
// The SDL renderer drawing the window, or "" while none is open.
const char* SdlRendererName();
// The benchmark: a left-button press or release as the window system would
// report it, pushed into the event queue from any thread.
void SdlPushLeftButton(bool down);
// Ctrl+R as the window would pass it on, from any thread; and the frames
// the recorder has left out so far because its worker was behind.
void SdlAskRecording();
uint64_t SdlRecordingFramesLeftOut();
