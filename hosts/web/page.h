// What the page does for the browser host: the calls into its JavaScript
// (hosts/web/page/, whose page.js hands each to its room), which owns the document, the pointer, the audio context and
// the waits. Times are on the run clock: milliseconds since the page opened,
// less the time the tab spent hidden, so a hidden tab's pause is no time.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// Every record and constant the page's JavaScript shares with the module is
// declared once, here, as a list: the C++ below is made from the lists, and
// so, at build time, is the page's records.js (page_records.cpp), which
// writes and reads the records by field name. The build then checks that the
// page writes every field of a record it writes, and no other
// (check_page_records.mjs): a field added on one side alone fails the build.
// FIELD(type, name, first value); the comments after each list say what the fields hold.
// clang-format off

// What a wait may end on (a bit mask; PageWait answers with the one that ended it).
#define VELMOR_PAGE_WAKE(WAKE) \
  WAKE(Input, 1) /* pointer news, a new stage size or pixel ratio, a request from the bar or the keys */ \
  WAKE(Frame, 2) /* the display's next refresh (requestAnimationFrame) */ \
  WAKE(Time, 4)  /* the time given */

// The stage and the display as the page last saw them.
#define VELMOR_PAGE_INPUT(FIELD) \
  FIELD(double, frameMs, 16.7)  /* the display's refresh interval, as measured */ \
  FIELD(double, frameAtMs, -1)  /* when the last refresh waited for began (run clock) */ \
  FIELD(int32_t, stageWidth, 1) /* device pixels */ \
  FIELD(int32_t, stageHeight, 1) \
  FIELD(int32_t, layout, 0)     /* counts stage resizes and pixel-ratio changes */ \
  FIELD(int32_t, pointers, 0)   /* PagePointer records written by PageTakeInput */

// One thing the pointer did, or a key of the pointer's (key_pointer.h)
// pressed or released on the focused stage, as the page queued it, in order.
#define VELMOR_PAGE_POINTER(FIELD) \
  FIELD(double, atMs, 0)      /* when (run clock) */ \
  FIELD(double, x, 0)         /* where, device pixels from the stage's top left corner (anywhere on the page) */ \
  FIELD(double, y, 0) \
  FIELD(int32_t, buttons, 0)  /* held after it (1 left, 2 right, 4 middle) */ \
  FIELD(int32_t, touch, 0)    /* a finger, not a mouse or a pen */ \
  FIELD(int32_t, key, 0)      /* a key's DOM keyCode; 0: the pointer's record (or, with LetGo, every key let go) */ \
  FIELD(int32_t, keyFlags, 0) /* PageKeyFlag bits, and the modifiers held (KeyShift... of key_pointer.h) from bit ModsShift */

// A key record's flags (PagePointer.keyFlags): its press (else its release),
// the keyboard's repeat, where the modifiers start, every key let go.
#define VELMOR_PAGE_KEY_FLAGS(FLAG) FLAG(Down, 1) FLAG(Repeat, 2) FLAG(ModsShift, 2) FLAG(LetGo, 64)

// An area of the shown picture that changed, pixels of its rectangle, inclusive.
#define VELMOR_PAGE_AREA(FIELD) \
  FIELD(int32_t, top, 0) \
  FIELD(int32_t, bottom, -1) \
  FIELD(int32_t, left, 0) \
  FIELD(int32_t, right, -1)

// What the program is doing, for the page's status line (its words are messages.js's).
#define VELMOR_PAGE_DOING(DOING) DOING(Title, 1) DOING(Waiting, 2) DOING(Choosing, 3) DOING(Drawing, 4)

#define VELMOR_PAGE_FIELD(type, name, first) type name = first;
#define VELMOR_PAGE_CONSTANT(name, value) name = value,
// clang-format on

enum class PageWake : int { VELMOR_PAGE_WAKE(VELMOR_PAGE_CONSTANT) };
constexpr int WakeOnInput = static_cast<int>(PageWake::Input);
constexpr int WakeOnFrame = static_cast<int>(PageWake::Frame);
constexpr int WakeOnTime = static_cast<int>(PageWake::Time);
struct PageInput {
  VELMOR_PAGE_INPUT(VELMOR_PAGE_FIELD)
};
struct PagePointer {
  VELMOR_PAGE_POINTER(VELMOR_PAGE_FIELD)
};
constexpr int PagePointerMax = 256;  // the page's queue holds this many; the oldest goes first when full
struct PageArea {
  VELMOR_PAGE_AREA(VELMOR_PAGE_FIELD)
};
enum class PageDoing : int32_t { VELMOR_PAGE_DOING(VELMOR_PAGE_CONSTANT) };
enum class PageKeyFlag : int32_t { VELMOR_PAGE_KEY_FLAGS(VELMOR_PAGE_CONSTANT) };
constexpr int32_t PageKeyDown = static_cast<int32_t>(PageKeyFlag::Down);
constexpr int32_t PageKeyRepeat = static_cast<int32_t>(PageKeyFlag::Repeat);
constexpr int32_t PageKeyModsShift = static_cast<int32_t>(PageKeyFlag::ModsShift);
constexpr int32_t PageKeysLetGo = static_cast<int32_t>(PageKeyFlag::LetGo);

void PageStart(const uint32_t* palette);  // the 16 colours, 0xRRGGBB
// The pointer's keys, for the page to know which presses on the stage are
// the module's (and keep the browser's own action for them from happening):
// `count` pairs of a DOM keyCode and a mask, bit m set when the key is taken
// with modifiers m (key_pointer.h).
void PageKeysTaken(const int32_t* pairs, int count);
bool PageHasScreen();
bool PageOpenScreen();   // shows the picture in place of the console; false without a 2D canvas
void PageCloseScreen();  // shows the console in its place
// The picture's rectangle in the stage, device pixels; true when the page
// shows the picture scaled by the host (PagePresentView), false when it
// scales what PagePresent gives it itself.
bool PageLayout(int x, int y, int width, int height);
// PicturePixels canvas pixels (bytes R, G, B, A) onto the canvas, of which
// only the `count` areas given (picture pixels) changed.
void PagePresent(const uint32_t* pixels, const PageArea* areas, int count);
// The picture as shown, scaled to the rectangle: width × height canvas
// pixels, of which only the `count` areas given changed.
void PagePresentView(const uint32_t* pixels, int width, int height, const PageArea* areas, int count);
// Where the host scales: the whole view drawn by the page itself, from the
// picture PagePresent last gave it.
void PageRedrawView();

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
// A short message over the stage (VelmorMessages.show); one of the same
// topic ("" none) takes the place of the last.
void PageMessage(const char* text, const char* topic);
int PageTakeSaves();  // how many saves were asked for since the last take
// The drawing without the cursor (PicturePixels canvas pixels, as PagePresent):
// downloaded `saves` times as a PNG, and kept for saves after the picture closes.
void PageSaveDrawing(const uint32_t* pixels, int saves);

// Recording (record.js): how many times Ctrl+R or the Record button was
// pressed since the last take; a recording started (with the 16 colours,
// 0xRRGGBB), a frame of it (a rectangle of colour numbers or 16,
// transparent, hosts/common/recording.h), how its encoder is doing, and
// its end (why: 1 asked or the picture closed, 2 its length, 3 its size),
// after which the page finishes and downloads it.
int PageTakeRecordPresses();
void PageRecordStart(const uint32_t* palette);
void PageRecordFrame(int x, int y, int width, int height, const uint8_t* pixels, int delayCs, bool transparent);
// 0: ready for a frame; 1: behind (PageRecordingQueue frames waiting): the
// next frame is left out; 2: the file has reached its size bound
// (MaxRecordingBytes, hosts/common/recording.h).
constexpr int PageRecordingQueue = 16;
int PageRecordState();
void PageRecordStop(double lengthMs, int why);

void PageShowDoing(PageDoing doing);
// While choosing points: how many are placed (hosts/common/figure_points.h), for the status line.
void PageShowPlaced(int count);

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
