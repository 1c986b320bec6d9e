// The speaker on the audio device: tone changes stamped with the clock on the
// program's thread, rendered by the square wave on the device's thread at the
// sample where each belongs. The device is opened on a thread of its own, so
// opening it (about 100 ms where there is no sound card) delays nothing; a
// tone asked for before it is open sounds from the moment it is. With no
// audio device it stays silent.
#pragma once
#include <cstdint>

// Starts opening the device, once (later calls do nothing); returns at once.
void OpenSpeaker();
// From now on the tone of `period` timer counts, or silence for 0. The program's thread only.
void SpeakerTone(uint32_t period);
// Waits for the opening to end, then closes the device. Before SDL_Quit.
void CloseSpeaker();
