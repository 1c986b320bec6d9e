// The speaker on the audio device: tone changes stamped with the clock on the
// program's thread, rendered by the square wave on the device's thread at the
// sample where each belongs. With no audio device it stays silent.
#pragma once
#include <cstdint>

// Opens the device once (later calls do nothing); quietly stays silent without one.
void OpenSpeaker();
// From now on the tone of `period` timer counts, or silence for 0.
void SpeakerTone(uint32_t period);
void CloseSpeaker();
