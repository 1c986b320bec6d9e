// The calls into the page's JavaScript (hosts/web/page/page.js defines VelmorPage).
#include "hosts/web/page.h"

#include <emscripten.h>

#include <cstdlib>

#include "hosts/common/recording.h"
#include "machine/picture.h"

// clang-format off
EM_JS(void, JsStart, (const uint32_t* palette), { VelmorPage.start(HEAPU32.subarray(palette >> 2, (palette >> 2) + 16)); });
// A pointer arrives as a byte address while HEAP32 is indexed by 4-byte elements, hence the shift:
// address 4096 is element 1024. Three pairs make a view of 6 numbers. The view looks into the
// module's memory and is no copy, so it is good only as long as the C++ array behind it.
EM_JS(void, JsKeysTaken, (const int32_t* pairs, int count), {
  VelmorPage.pointerKeys(HEAP32.subarray(pairs >> 2, (pairs >> 2) + 2 * count));
});
// Truth values cross this boundary as 1 and 0 in both directions; the C++ wrappers below turn them
// back into bool.
EM_JS(int, JsHasScreen, (), { return VelmorPage.hasScreen() ? 1 : 0; });
EM_JS(int, JsOpenScreen, (), { return VelmorPage.openScreen() ? 1 : 0; });
EM_JS(void, JsCloseScreen, (), { VelmorPage.closeScreen(); });
EM_JS(int, JsLayout, (int x, int y, int w, int h), { return VelmorPage.layout(x, y, w, h) ? 1 : 0; });
// Here the addresses go over as plain numbers, and the page has to read the pixels and areas out
// of the module's memory itself.
EM_JS(void, JsPresent, (const uint32_t* pixels, int count, const PageArea* areas, int areaCount), {
  VelmorPage.present(pixels, count, areas, areaCount);
});
EM_JS(void, JsPresentView, (const uint32_t* pixels, int w, int h, const PageArea* areas, int count), {
  VelmorPage.presentView(pixels, w, h, areas, count);
});
EM_JS(void, JsRedrawView, (), { VelmorPage.redrawView(); });
EM_JS(int, JsTakePaceStep, (), { return VelmorPage.takePaceStep(); });
// JavaScript receives a 32-bit integer as signed, so a pace of 2^31 or more would look negative;
// `>>> 0` makes it unsigned again (-1 becomes 4294967295).
EM_JS(void, JsShowPace, (uint32_t dotsPerSecond, int paused), { VelmorPage.showPace(dotsPerSecond >>> 0, paused !== 0); });
// UTF8ToString makes a JavaScript string of its own, so the caller's buffer need not outlive the
// call.
EM_JS(void, JsShowPoints, (const char* text), { VelmorPage.showPoints(UTF8ToString(text)); });
// stringToUTF8 writes at most `max` bytes, the terminating zero among them, but the answer is the
// full length without the zero. That is how Shared notices a text that was cut.
EM_JS(int, JsShared, (int which, char* out, int max), {
  const text = which === 0 ? VelmorPage.sharedPoints() : VelmorPage.sharedPace();
  stringToUTF8(text, out, max);
  return lengthBytesUTF8(text);
});
EM_JS(void, JsNote, (const char* text, int trouble), { VelmorPage.note(UTF8ToString(text), trouble !== 0); });
// An empty topic is falsy in JavaScript, so `||` hands the page undefined in its place, meaning no
// topic.
EM_JS(void, JsMessage, (const char* text, const char* topic), {
  VelmorPage.message(UTF8ToString(text), UTF8ToString(topic) || undefined);
});
EM_JS(void, JsShowDoing, (int doing), { VelmorPage.doing(doing); });
EM_JS(void, JsShowPlaced, (int count), { VelmorPage.placed(count); });
EM_JS(int, JsTakeSaves, (), { return VelmorPage.takeSaves(); });
EM_JS(void, JsSaveDrawing, (const uint32_t* pixels, int count, int saves), { VelmorPage.saveDrawing(pixels, count, saves); });
EM_JS(int, JsTakeRecords, (), { return VelmorPage.takeRecords(); });
EM_JS(void, JsRecordStart, (const uint32_t* palette), {
  VelmorPage.recordStart(HEAPU32.subarray(palette >> 2, (palette >> 2) + 16));
});
EM_JS(void, JsRecordFrame, (int x, int y, int w, int h, const uint8_t* pixels, int delayCs, int transparent), {
  VelmorPage.recordFrame(x, y, w, h, pixels, delayCs, transparent !== 0);
});
EM_JS(int, JsRecordState, (int queue, double maxBytes), { return VelmorPage.recordState(queue, maxBytes); });
EM_JS(void, JsRecordStop, (double lengthMs, int why), { VelmorPage.recordStop(lengthMs, why); });
EM_JS(void, JsInput, (PageInput* at, PagePointer* pointers, int max), { VelmorPage.input(at, pointers, max); });
EM_JS(double, JsNow, (), { return VelmorPage.now(); });
// Suspends the C++ stack until the promise settles, while the browser goes on running its own
// events. This needs a build with Emscripten's stack switching (Asyncify or JSPI), and the module
// must not be entered for another suspending call meanwhile.
EM_ASYNC_JS(int, JsWait, (int wakeOn, double untilMs), { return await VelmorPage.wait(wakeOn, untilMs); });
EM_JS(void, JsTone, (double hertz, double atMs), { VelmorPage.tone(hertz, atMs); });
EM_JS(uint32_t, JsTimeOfDay, (), { return VelmorPage.timeOfDay(); });
EM_JS(void, JsConsoleClear, (int fg, int bg), { VelmorPage.console.clear(fg, bg); });
EM_JS(void, JsConsoleMove, (int column, int row), { VelmorPage.console.move(column, row); });
// The bytes go over undecoded and with their length, so the text needs no terminating zero. HEAPU8
// is indexed by bytes, so the address is used without a shift.
EM_JS(void, JsConsoleText, (const char* text, size_t length, int fg, int bg), {
  VelmorPage.console.text(HEAPU8.subarray(text, text + length), fg, bg);
});
EM_JS(void, JsConsoleLineEnd, (), { VelmorPage.console.lineEnd(); });
// Waits for a promise that nothing resolves, so control does not come back to the C++ caller.
EM_ASYNC_JS(void, JsEnd, (int status), { VelmorPage.end(status); await new Promise(() => {}); });
// clang-format on

void PageStart(const uint32_t* palette) { JsStart(palette); }
void PageKeysTaken(const int32_t* pairs, int count) { JsKeysTaken(pairs, count); }
bool PageHasScreen() { return JsHasScreen() != 0; }
bool PageOpenScreen() { return JsOpenScreen() != 0; }
void PageCloseScreen() { JsCloseScreen(); }
bool PageLayout(int x, int y, int width, int height) { return JsLayout(x, y, width, height) != 0; }
// The pixel count is the whole picture's, however small the areas are: they say what changed, not
// what is passed.
void PagePresent(const uint32_t* pixels, const PageArea* areas, int count) {
  JsPresent(pixels, PicturePixels, areas, count);
}
void PagePresentView(const uint32_t* pixels, int width, int height, const PageArea* areas, int count) {
  JsPresentView(pixels, width, height, areas, count);
}
void PageRedrawView() { JsRedrawView(); }
int PageTakePaceStep() { return JsTakePaceStep(); }
void PageShowPace(uint32_t dotsPerSecond, bool paused) { JsShowPace(dotsPerSecond, paused ? 1 : 0); }
void PageShowPoints(const char* text) { JsShowPoints(text); }
namespace {
// Fetches one of the texts the page was opened with. Up to 511 bytes fit beside the zero and come
// back whole; a text of 600 comes back as its beginning with "..." added, so that it is not taken
// for a shorter, complete one.
std::string Shared(int which) {
  char text[512];
  const int length = JsShared(which, text, sizeof text);
  return length < static_cast<int>(sizeof text) ? std::string(text)
                                                : std::string(text) + "...";  // too long to be points
}
}  // namespace
// The 0 here and the 1 below must match the test on `which` in JsShared.
std::string PageSharedPoints() { return Shared(0); }
std::string PageSharedPace() { return Shared(1); }
void PageNote(const char* text, bool trouble) { JsNote(text, trouble ? 1 : 0); }
void PageMessage(const char* text, const char* topic) { JsMessage(text, topic); }
void PageShowDoing(PageDoing doing) { JsShowDoing(static_cast<int>(doing)); }
void PageShowPlaced(int count) { JsShowPlaced(count); }
int PageTakeSaves() { return JsTakeSaves(); }
void PageSaveDrawing(const uint32_t* pixels, int saves) { JsSaveDrawing(pixels, PicturePixels, saves); }
int PageTakeRecordPresses() { return JsTakeRecords(); }
void PageRecordStart(const uint32_t* palette) { JsRecordStart(palette); }
void PageRecordFrame(int x, int y, int width, int height, const uint8_t* pixels, int delayCs, bool transparent) {
  JsRecordFrame(x, y, width, height, pixels, delayCs, transparent ? 1 : 0);
}
// The size bound crosses as a double, JavaScript's own number type, which holds whole numbers
// exactly up to 2^53.
int PageRecordState() { return JsRecordState(PageRecordingQueue, static_cast<double>(MaxRecordingBytes)); }
void PageRecordStop(double lengthMs, int why) { JsRecordStop(lengthMs, why); }
// `pointers` must have room for PagePointerMax records, since that is the bound given to the page
// whatever the caller's array holds.
void PageTakeInput(PageInput& in, PagePointer* pointers) { JsInput(&in, pointers, PagePointerMax); }
// The same page call as PageTakeInput, but with no array and a bound of 0, so the queued pointer
// records stay for the next take.
void PagePeekInput(PageInput& in) { JsInput(&in, nullptr, 0); }
double PageNow() { return JsNow(); }
// Other browser events run before this returns, so what was read from the page earlier, such as
// the stage's size, may be out of date afterwards.
int PageWait(int wakeOn, double untilMs) { return JsWait(wakeOn, untilMs); }
void PageTone(double hertz, double atMs) { JsTone(hertz, atMs); }
uint32_t PageTimeOfDay() { return JsTimeOfDay(); }
void PageConsoleClear(int foreground, int background) { JsConsoleClear(foreground, background); }
void PageConsoleMove(int column, int row) { JsConsoleMove(column, row); }
void PageConsoleText(const char* text, size_t length, int foreground, int background) {
  JsConsoleText(text, length, foreground, background);
}
void PageConsoleLineEnd() { JsConsoleLineEnd(); }

void PageEnd(int status) {
  JsEnd(status);
  // Also keeps the [[noreturn]] promise of the declaration: the compiler sees JsEnd as a call that
  // returns, and the function must not run off its end.
  std::abort();  // the wait above never ends
}
