// The keys the window answers itself; none reaches the program, which reads
// no keyboard. F11, or Alt with either Enter: full screen on and off. `-`
// and `+` (`=` with or without Shift, as on a US layout, and the keypad's
// minus and plus): the drawing's pace a step slower or faster. P: the
// drawing paused or resumed; `.` (and the keypad's): one dot. Ctrl+S: the
// picture saved. Ctrl+C: the figure's points copied as text. Pure: reads the event, calls nothing of SDL.
#pragma once
#include <SDL.h>

enum class WindowKey { None, FullScreen, Slower, Faster, SavePicture, Pause, Step, CopyPoints };

WindowKey WindowKeyOf(const SDL_KeyboardEvent& k);
