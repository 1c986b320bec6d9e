// The speaker on the audio device: tone changes stamped by the machine with
// the program's own time on the host clock, rendered by the square wave on the device's thread at the
// sample where each belongs. The device is opened on a thread of its own, so
// opening it (about 100 ms where there is no sound card) delays nothing; a
// tone asked for before it is open sounds from the moment it is. With no
// audio device it stays silent.
#pragma once
#include <cstdint>

// Starts opening the device, once (later calls do nothing); returns at once.
void OpenSpeaker();
// From atUs on the host clock (NowUs; at most now) the tone of `period`
// timer counts, or silence for 0. The program's thread only.
void SpeakerTone(uint32_t period, uint64_t atUs);
// Waits for the opening to end, then closes the device. Before SDL_Quit.
void CloseSpeaker();
