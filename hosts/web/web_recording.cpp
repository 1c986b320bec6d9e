// The module's side of the page's recording.
#include "hosts/web/web_recording.h"

#include "hosts/web/page.h"
#include "machine/picture.h"

void WebRecording::Toggle(uint64_t nowUs) {
  if (recording_) return End(nowUs, Asked);
  recording_ = true;
  // A fresh differ and a restarted clock must come before TakeFrame below, which uses both;
  // otherwise this recording's first frame would be compared with the last one's picture.
  differ_ = FrameDiffer{};
  turns_.Start(nowUs);
  PageRecordStart(Palette);
  TakeFrame(nowUs);  // the drawing as it was when asked
}

void WebRecording::Recording(Activity activity, uint64_t nowUs, bool fullPace) {
  const RecordingTurns::Next next = turns_.Turn(true, activity, nowUs, MachinePollsServed(), fullPace);
  if (next == RecordingTurns::Next::Over) return End(nowUs, Length);
  if (next != RecordingTurns::Next::Frame) return;
  switch (PageRecordState()) {
    case 2: return End(nowUs, Size);
    case 1: turns_.Take(nowUs); return;  // the encoder behind: left out, the frame before shown longer
    default: TakeFrame(nowUs);
  }
}

// Does nothing when no recording goes, so the host can call it both at the picture's close and at
// exit.
void WebRecording::Stop(uint64_t nowUs) {
  if (recording_) End(nowUs, Asked);
}

uint64_t WebRecording::TakeFrame(uint64_t nowUs) {
  const uint64_t place = turns_.Take(nowUs);
  MachineCopyDrawing(picture_.data());
  // A frame goes to the page only when Add says so; the place is taken either way.
  if (differ_.Add(picture_.data(), place, frame_)) Send(frame_);
  return place;
}

void WebRecording::End(uint64_t nowUs, Why why) {
  // Ending for Size or Length also takes a last frame; Finish then gets the place after it, 41
  // after 40.
  const uint64_t place = TakeFrame(nowUs);
  if (differ_.Finish(place + 1, frame_)) Send(frame_);
  recording_ = false;
  // Microseconds to milliseconds: 2500000 gives 2500.
  PageRecordStop(static_cast<double>(nowUs - turns_.StartUs()) / 1000, why);
}

void WebRecording::Send(const GifFrame& frame) {
  PageRecordFrame(frame.x, frame.y, frame.width, frame.height, frame.pixels.data(), frame.delayCs, frame.transparent);
}
