// What the page does for the browser host: the calls into its JavaScript
// (page.js), which owns the document, the pointer, the audio context and
// the waits. Times are on the run clock: milliseconds since the page opened,
// less the time the tab spent hidden, so a hidden tab's pause is no time.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// What a wait may end on (a bit mask; PageWait answers with the one that ended it).
constexpr int WakeOnInput = 1;  // pointer news, a new stage size or pixel ratio
constexpr int WakeOnFrame = 2;  // the display's next refresh (requestAnimationFrame)
constexpr int WakeOnTime = 4;   // the time given

// The stage and the display as the page last saw them.
struct PageInput {
  double frameMs = 16.7;                    // the display's refresh interval, as measured
  double frameAtMs = -1;                    // when the last refresh waited for began (run clock)
  int32_t stageWidth = 1, stageHeight = 1;  // device pixels
  int32_t layout = 0;                       // counts stage resizes and pixel-ratio changes
  int32_t pointers = 0;                     // PagePointer records written by PageTakeInput
};
// One thing the pointer did, as the page queued it, in order.
struct PagePointer {
  double atMs = 0;      // when (run clock)
  double x = 0, y = 0;  // where, device pixels from the stage's top left corner (anywhere on the page)
  int32_t buttons = 0;  // held after it (1 left, 2 right, 4 middle)
  int32_t touch = 0;    // a finger, not a mouse or a pen
};
constexpr int PagePointerMax = 256;  // the page's queue holds this many; the oldest goes first when full
// page.js reads and writes the structs at these offsets (bytes).
static_assert(offsetof(PageInput, stageWidth) == 16 && offsetof(PageInput, pointers) == 28 && sizeof(PageInput) == 32);
static_assert(offsetof(PagePointer, buttons) == 24 && sizeof(PagePointer) == 32);

void PageStart(const uint32_t* palette);  // the 16 colours, 0xRRGGBB
bool PageHasScreen();
bool PageOpenScreen();   // shows the picture in place of the console; false without a 2D canvas
void PageCloseScreen();  // shows the console in its place
// The picture's rectangle in the stage, device pixels; true when the page
// shows the picture scaled by the host (PagePresentView), false when it
// scales what PagePresent gives it itself.
bool PageLayout(int x, int y, int width, int height);
// PicturePixels canvas pixels (bytes R, G, B, A) onto the canvas, of which
// only rows top to bottom changed.
void PagePresent(const uint32_t* pixels, int top, int bottom);
// The picture as shown, scaled to the rectangle: width × height canvas
// pixels, of which only `count` areas changed (4 numbers each: top, bottom,
// left, right, inclusive pixels of the rectangle).
void PagePresentView(const uint32_t* pixels, int width, int height, const int32_t* areas, int count);

// The drawing's pace and saved pictures, asked for on the page (its bar and
// keys) and served in the host's turns.
int PageTakePaceStep();  // the oldest step asked for, -1 slower or +1 faster; 0 for none
// The pace in force (0: full speed), and whether the drawing is paused.
void PageShowPace(uint32_t dotsPerSecond, bool paused = false);
// PageTakePaceStep's other codes: the pause turned, a dot's step, any key.
constexpr int PagePause = 2, PageStep = 3, PageKey = 4;
void PageShowPoints(const char* text);  // the figure's points as text, for Share
// What the page was opened with (its link): the points' and the pace's text, "" for none.
std::string PageSharedPoints();
std::string PageSharedPace();
void PageNote(const char* text, bool trouble);  // said with the title screen's words
int PageTakeSaves();                            // how many saves were asked for since the last take
// The drawing without the cursor (PicturePixels canvas pixels, as PagePresent):
// downloaded `saves` times as a PNG, and kept for saves after the picture closes.
void PageSaveDrawing(const uint32_t* pixels, int saves);

// What the program is doing, for the page's status line (its words are page.js's).
enum class PageDoing : int32_t { Title = 1, Waiting = 2, Choosing = 3, Drawing = 4 };
void PageShowDoing(PageDoing doing);

// The stage, and the pointer's queue into `pointers` (PagePointerMax
// records), emptying it.
void PageTakeInput(PageInput& in, PagePointer* pointers);
void PagePeekInput(PageInput& in);  // the stage alone; consumes nothing
double PageNow();                   // the run clock, ms
// Suspends the program until one of `wakeOn` happens (WakeOnTime: the run
// clock reaching untilMs); a hidden tab waits until it is shown again.
int PageWait(int wakeOn, double untilMs);

// The speaker from run-clock time atMs on: a square wave of `hertz`, or silence for 0.
void PageTone(double hertz, double atMs);
uint32_t PageTimeOfDay();  // hours << 24 | minutes << 16 | seconds << 8 | hundredths

void PageConsoleClear(int foreground, int background);
void PageConsoleMove(int column, int row);
void PageConsoleText(const char* text, size_t length, int foreground, int background);
void PageConsoleLineEnd();

// Says on the page how the program ended and offers to start it again;
// the program stays suspended for good.
[[noreturn]] void PageEnd(int status);
