// The keys the window answers itself; none reaches the program, which reads
// no keyboard. F11, or Alt with either Enter: full screen on and off. `-`
// and `+` (`=` with or without Shift, as on a US layout, and the keypad's
// minus and plus): the drawing's pace a step slower or faster. P: the
// drawing paused or resumed; `.` (and the keypad's): one dot. Ctrl+S: the
// picture saved. Ctrl+R: a recording started or stopped. Ctrl+C: the
// figure's points copied as text. F1 or `?`: the help. The keys that drive
// the pointer (hosts/common/key_pointer.h) are named for the shared key map.
// Pure: reads the event, calls nothing of SDL.
#pragma once
#include <SDL.h>

#include "hosts/common/key_pointer.h"

enum class WindowKey { None, FullScreen, Slower, Faster, SavePicture, Record, Help, Pause, Step, CopyPoints };

WindowKey WindowKeyOf(const SDL_KeyboardEvent& k);

// The pointer's key a key is (PointerKey::None for any other), and the
// modifiers held with it.
PointerKey PointerKeyOf(const SDL_KeyboardEvent& k);
uint8_t PointerKeyMods(const SDL_KeyboardEvent& k);
