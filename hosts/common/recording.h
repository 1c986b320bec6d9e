// A recording of the drawing as an animated GIF, host-neutral: when a frame
// is due (RecordingClock, on the host's own clock), and how a sequence of
// pictures becomes GIF frames (FrameDiffer): each frame holds only the
// rectangle around the pixels that changed since the frame before, with the
// pixels in it that did not change marked transparent, laid over what is
// already shown. A host takes the drawing without the cursor when a frame
// is due and hands the frames to its encoder.
//
// Chosen for the recording:
// - 25 frames a second, 4 centiseconds a frame. GIF counts delays in
//   centiseconds and browsers show a delay under 2 as 10; 4 is exact and is
//   honoured everywhere. At 1 000 dots a second that is 40 dots a frame,
//   smooth growth; more frames would cost encoding and bytes for nothing.
// - The picture's own 640 × 350 pixels, one recorded pixel a picture pixel.
//   A whole-number scale (2 × 2 and more) costs its square in encoding time
//   for no more detail, and no whole-number scale of both axes makes 4:3;
//   a viewer scales sharply enough for a dot drawing.
// - At most 60 s or 20 MB of file, whichever comes first; the recording
//   then stops by itself. The last frame is held 2 s before the loop starts
//   again, so the figure it ends with can be seen.
// - A figure that starts at full pace grows in a few milliseconds, well
//   inside one frame: within the first frame's time of a drawing, extra
//   frames are taken at its first turn and after 2 000, 4 000, 8 000 ...
//   1 024 000 dots (the polls a drawing makes, one a dot), each shown for
//   one frame's 4 cs, so the recording shows the growth from its first
//   dots, in slow motion, and not just the finished figure in its next
//   frame. Counted in dots, not time, it shows the same on a fast machine
//   and a slow one.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "machine/host.h"
#include "machine/picture.h"

constexpr int RecordingFramesPerSecond = 25;
constexpr int FrameDelayCs = 100 / RecordingFramesPerSecond;  // centiseconds a frame
constexpr uint64_t FrameIntervalUs = 1'000'000 / RecordingFramesPerSecond;
constexpr uint64_t MaxRecordingUs = 60'000'000;  // a recording stops by itself after this long
constexpr size_t MaxRecordingBytes = 20u << 20;  // or once its file is this large
constexpr int EndHoldCs = 200;                   // the last frame shown this much longer
constexpr uint8_t TransparentIndex = 16;         // a colour number no picture pixel has
constexpr int GifColours = 32;                   // the colour table: the 16 colours, transparent, unused
constexpr uint64_t GrowthFirstDots = 2000;  // a full-pace figure's first frames: its first turn, then this many dots,
constexpr int GrowthFrames = 11;            // twice as many each frame, to 1 024 000

// When frames are taken. Slots are frame intervals since the start; a
// frame stands for the slots until the next one is taken.
class RecordingClock {
 public:
  // A recording starts: its first frame is due at once.
  void Start(uint64_t nowUs);
  // Whether a frame is due now, with `dots` polls served so far.
  bool Due(uint64_t nowUs, uint64_t dots) const { return Growing(nowUs) ? dots >= growthDueDots_ : nowUs >= nextUs_; }
  // A frame taken now: its place in the animation (an ordinal: frames come in
  // increasing order), and the next one scheduled.
  uint64_t Take(uint64_t nowUs);
  // A drawing started at full pace now, `dots` polls served so far: the
  // next frames follow its growth (due at once, then after 2 000, 4 000 ...
  // dots), for a frame's time or until DrawingStopped.
  void DrawingStarted(uint64_t nowUs, uint64_t dots);
  void DrawingStopped();
  // The recording's length bound reached.
  bool Over(uint64_t nowUs) const { return nowUs - startUs_ >= MaxRecordingUs; }
  uint64_t StartUs() const { return startUs_; }

 private:
  uint64_t startUs_ = 0;
  uint64_t nextUs_ = 0;
  uint64_t lastPlace_ = 0;  // the place of the frame taken last
  bool any_ = false;        // a frame was taken
  uint64_t offset_ = 0;     // places the growth frames added before the slots that follow
  bool Growing(uint64_t nowUs) const { return growthStep_ < GrowthFrames && nowUs - growthFromUs_ < FrameIntervalUs; }
  uint64_t growthFromUs_ = 0;      // when the drawing being followed started
  uint64_t growthFromDots_ = 0;    // and the polls served then
  uint64_t growthDueDots_ = 0;     // the polls at which its next frame is due
  int growthStep_ = GrowthFrames;  // growth frames taken of it; GrowthFrames: none followed
};

// A recording in the host's turns, the same on every host: the activity
// followed (a drawing that starts at full pace), a frame said due when it
// is, the length bound kept.
class RecordingTurns {
 public:
  enum class Next { Nothing, Frame, Over };
  void Start(uint64_t nowUs) { clock_.Start(nowUs); }
  // Every host turn, recording or not (the activity is followed throughout).
  // `dots`: the polls served so far (MachinePollsServed).
  Next Turn(bool recording, Activity activity, uint64_t nowUs, uint64_t dots, bool fullPace);
  // A frame taken now (also at the start and the end): its place.
  uint64_t Take(uint64_t nowUs) { return clock_.Take(nowUs); }
  uint64_t StartUs() const { return clock_.StartUs(); }

 private:
  RecordingClock clock_;
  bool drawing_ = false;  // the last turn's activity was Drawing
};

// One frame of the GIF: a rectangle of the picture, its pixels as colour
// numbers or TransparentIndex, shown for delayCs.
struct GifFrame {
  int x = 0, y = 0, width = 0, height = 0;  // pixels
  std::vector<uint8_t> pixels;              // width × height, row-major
  int delayCs = 0;
  bool transparent = false;  // some pixels are TransparentIndex
};

// Pictures in, GIF frames out, one behind: a frame's delay is known only
// when the next changed picture comes (a picture equal to the one before
// makes no frame, it only lengthens the one shown).
class FrameDiffer {
 public:
  // The picture (PicturePixels colour numbers) taken for `place` (places
  // increase). True when it finished the frame before, now in `out`.
  bool Add(const uint8_t* picture, uint64_t place, GifFrame& out);
  // The recording ends at `endPlace`: the last frame, held EndHoldCs longer.
  // False when no picture came at all.
  bool Finish(uint64_t endPlace, GifFrame& out);

 private:
  bool any_ = false;
  std::vector<uint8_t> last_ = std::vector<uint8_t>(PicturePixels);  // the picture the frames add up to
  GifFrame pending_;
  uint64_t pendingPlace_ = 0;
};

// The rectangle around the pixels where two pictures differ; false when
// they are equal. Pure, for the differ and its tests.
bool ChangedRect(const uint8_t* before, const uint8_t* after, int& x, int& y, int& width, int& height);
