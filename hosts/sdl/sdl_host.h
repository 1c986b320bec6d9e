// The real backend: an SDL2 window showing the 640 × 350 picture, the host
// pointer feeding the mouse driver, the speaker on the audio device and the
// text console on the terminal the program was started from. All work with
// the window system runs on a display thread of its own (display_thread.h),
// so the program's thread never waits for it.
#pragma once
#include <cstdint>
#include <vector>

#include "hosts/common/points_text.h"

// The real backend's host, made on first use (the terminal taken over then).
class Host;
Host& SdlHostInstance();
// Powers the machine on with the real backend behind it.
void UseSdlHost();
// A figure's points, replayed through the pointer after the user's Go
// (hosts/common/points_replay.h): `velmor --points TEXT`.
void SdlReplayPoints(std::vector<FigurePoint> points);
// Closes the window system and the audio device and ends the display thread
// (Exit does this itself; for a caller that returns from main instead).
void StopSdlHost();
