// The recording: its clock's places and growth frames; the frames a known
// sequence of pictures makes, written by the GIF writer and read back by
// giflib's decoder: every picture again, exactly, each frame's transparent
// pixels exactly the unchanged ones of its rectangle, the loop extension,
// the delays asked; and an output that fails.
#include "hosts/common/recording.h"

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "hosts/sdl/gif_writer.h"
#include "machine/picture.h"

namespace {

using Picture = std::vector<uint8_t>;

TEST(RecordingClock, FramesFallInTheirSlotsAndEveryPlaceIsNew) {
  RecordingClock clock;
  const uint64_t t0 = 5'000'000;
  clock.Start(t0);
  EXPECT_TRUE(clock.Due(t0, 0));
  struct Case {
    uint64_t atUs;  // after the start
    uint64_t place;
    uint64_t nextDueUs;  // after the start
  };
  const Case cases[] = {
      {0, 0, 40'000},         // the first frame at once
      {41'000, 1, 80'000},    // a turn a little late: still its slot
      {205'000, 5, 240'000},  // turns held up for a while: the slots between are one frame
      {210'000, 6, 240'000},  // taken again within a slot (a stop): the next place all the same
  };
  for (const Case& c : cases) {
    EXPECT_EQ(clock.Take(t0 + c.atUs), c.place) << c.atUs;
    EXPECT_FALSE(clock.Due(t0 + c.nextDueUs - 1, 1u << 30)) << c.atUs;  // dots alone make no frame due
    EXPECT_TRUE(clock.Due(t0 + c.nextDueUs, 0)) << c.atUs;
  }
  EXPECT_EQ(clock.Take(t0 + 240'000), 7u);  // the slots go on after the frame taken twice
  EXPECT_FALSE(clock.Over(t0 + MaxRecordingUs - 1));
  EXPECT_TRUE(clock.Over(t0 + MaxRecordingUs));
}

TEST(RecordingClock, ADrawingAtFullPaceIsFollowedThroughItsFirstDotsForAFrame) {
  RecordingClock clock;
  clock.Start(0);
  EXPECT_EQ(clock.Take(0), 0u);
  const uint64_t from = 100'000, dots = 5'000'000;  // slot 2; polls served before the drawing
  clock.DrawingStarted(from, dots);
  // Due at once, then after 2 000, 4 000 ... 1 024 000 dots, whatever the time
  // (within the frame's 40 ms): a place each.
  uint64_t place = 0, at = from;
  for (int k = 0; k < GrowthFrames; ++k) {
    const uint64_t due = k == 0 ? 0 : GrowthFirstDots << (k - 1);
    if (k > 0) {
      EXPECT_FALSE(clock.Due(at, dots + due - 1)) << k;
    }
    ASSERT_TRUE(clock.Due(at, dots + due)) << k;
    EXPECT_EQ(clock.Take(at), ++place) << k;
    at += 3000;
  }
  EXPECT_FALSE(clock.Due(at, dots + (1u << 30)));  // the growth followed: slots again
  EXPECT_FALSE(clock.Due(159'999, 0));
  EXPECT_TRUE(clock.Due(160'000, 0));
  EXPECT_EQ(clock.Take(160'000), place + 1);
  EXPECT_EQ(clock.Take(200'000), place + 2);

  // A drawing that stops within its growth goes back to the slots at once.
  clock.DrawingStarted(300'000, 0);
  EXPECT_EQ(clock.Take(300'000), place + 3);
  clock.DrawingStopped();
  EXPECT_FALSE(clock.Due(300'900, 1u << 30));
  EXPECT_TRUE(clock.Due(320'000, 0));
  EXPECT_EQ(clock.Take(320'000), place + 4);

  // A slow drawing: the growth is followed for one frame's time only.
  clock.DrawingStarted(400'000, 0);
  EXPECT_EQ(clock.Take(400'000), place + 5);
  EXPECT_FALSE(clock.Due(439'999, GrowthFirstDots - 1));
  EXPECT_TRUE(clock.Due(440'000, GrowthFirstDots - 1));  // the slot's frame comes all the same
  EXPECT_EQ(clock.Take(440'000), place + 6);
  EXPECT_FALSE(clock.Due(441'000, 1u << 30));
}

TEST(RecordingTurns, ADrawingIsFollowedFromItsStartAtFullPaceOnlyAndAYieldGoesOnWithIt) {
  using Next = RecordingTurns::Next;
  RecordingTurns turns;
  turns.Start(0);
  EXPECT_EQ(turns.Turn(true, Activity::Polling, 0, 0, true), Next::Frame);
  turns.Take(0);
  EXPECT_EQ(turns.Turn(true, Activity::Polling, 1000, 0, true), Next::Nothing);
  EXPECT_EQ(turns.Turn(true, Activity::Drawing, 2000, 10, true), Next::Frame);  // the figure's first turn
  turns.Take(2000);
  // A yield at the display's refresh, then the drawing again: the same
  // drawing, its next growth frame still after 2 000 dots.
  EXPECT_EQ(turns.Turn(true, Activity::Yielding, 3000, 500, true), Next::Nothing);
  EXPECT_EQ(turns.Turn(true, Activity::Drawing, 4000, 600, true), Next::Nothing);
  EXPECT_EQ(turns.Turn(true, Activity::Drawing, 5000, 10 + GrowthFirstDots, true), Next::Frame);
  turns.Take(5000);
  // A delay ends the drawing; one that starts at a set pace is not followed.
  EXPECT_EQ(turns.Turn(true, Activity::Delaying, 6000, 0, true), Next::Nothing);
  EXPECT_EQ(turns.Turn(true, Activity::Drawing, 7000, 1u << 30, false), Next::Nothing);
  EXPECT_EQ(turns.Turn(true, Activity::Drawing, FrameIntervalUs, 1u << 30, false), Next::Frame);
  // Not recording: nothing is due, the length bound least of all.
  EXPECT_EQ(turns.Turn(false, Activity::Drawing, MaxRecordingUs * 2, 0, true), Next::Nothing);
  EXPECT_EQ(turns.Turn(true, Activity::Drawing, MaxRecordingUs, 0, true), Next::Over);
}

// A GIF in memory, read back with giflib.
struct Decoded {
  GifFileType* gif = nullptr;
  ~Decoded() {
    if (gif != nullptr) DGifCloseFile(gif, nullptr);
  }
};

struct Reader {
  const std::vector<uint8_t>* bytes;
  size_t at = 0;
};

int ReadBytes(GifFileType* gif, GifByteType* to, int count) {
  auto* r = static_cast<Reader*>(gif->UserData);
  const size_t n = std::min(static_cast<size_t>(count), r->bytes->size() - r->at);
  std::memcpy(to, r->bytes->data() + r->at, n);
  r->at += n;
  return static_cast<int>(n);
}

// Writes the pictures, taken at `places`, as the recorder does; the file's bytes.
std::vector<uint8_t> Record(const std::vector<Picture>& pictures, const std::vector<uint64_t>& places,
                            uint64_t endPlace) {
  std::vector<uint8_t> bytes;
  GifWriter writer([&](const uint8_t* b, size_t n) {
    bytes.insert(bytes.end(), b, b + n);
    return true;
  });
  std::string error;
  EXPECT_TRUE(writer.Open(error)) << error;
  FrameDiffer differ;
  GifFrame frame;
  for (size_t i = 0; i < pictures.size(); ++i)
    if (differ.Add(pictures[i].data(), places[i], frame)) {
      EXPECT_TRUE(writer.Put(frame, error)) << error;
    }
  EXPECT_TRUE(differ.Finish(endPlace, frame));
  EXPECT_TRUE(writer.Put(frame, error)) << error;
  EXPECT_TRUE(writer.Close(error)) << error;
  EXPECT_EQ(writer.Bytes(), bytes.size());
  return bytes;
}

// A sequence as a figure grows: dots added, pictures that do not change,
// dots over dots in another colour, a pixel back to black, the whole
// picture changed at once, a change in one corner pixel.
std::vector<Picture> Sequence() {
  std::mt19937 random(7);
  std::vector<Picture> out;
  Picture p(PicturePixels, 0);
  for (int x = 0; x < PictureWidth; ++x) p[x] = 15;  // a line along the top, as a screen has
  out.push_back(p);
  for (int frame = 0; frame < 12; ++frame) {
    if (frame % 4 != 3)
      for (int dot = 0; dot < 40 * (frame + 1); ++dot)
        p[random() % PicturePixels] = static_cast<uint8_t>(1 + random() % 15);
    out.push_back(p);  // every fourth the same as the one before
  }
  p[100 * PictureWidth + 100] = 0;
  out.push_back(p);
  for (uint8_t& v : p) v = static_cast<uint8_t>((v + 1) % 16);
  out.push_back(p);
  p[PicturePixels - 1] ^= 1;
  out.push_back(p);
  return out;
}

TEST(RecordingFile, ASequenceDecodesBackExactlyWithItsTransparencyLoopAndDelays) {
  const std::vector<Picture> pictures = Sequence();
  std::vector<uint64_t> places;
  for (size_t i = 0; i < pictures.size(); ++i) places.push_back(i * 2 + (i > 5 ? 3 : 0));  // gaps, as late turns
  const uint64_t endPlace = places.back() + 1;
  std::vector<uint8_t> bytes = Record(pictures, places, endPlace);

  Reader reader{&bytes};
  Decoded d;
  int code = 0;
  d.gif = DGifOpen(&reader, ReadBytes, &code);
  ASSERT_NE(d.gif, nullptr) << GifErrorString(code);
  ASSERT_EQ(DGifSlurp(d.gif), GIF_OK) << GifErrorString(d.gif->Error);
  GifFileType* gif = d.gif;
  EXPECT_EQ(gif->SWidth, PictureWidth);
  EXPECT_EQ(gif->SHeight, PictureHeight);
  ASSERT_NE(gif->SColorMap, nullptr);
  for (int c = 0; c < 16; ++c) {
    const GifColorType& rgb = gif->SColorMap->Colors[c];
    EXPECT_EQ((uint32_t{rgb.Red} << 16) | (rgb.Green << 8) | rgb.Blue, Palette[c]) << c;
  }

  // The loop: "NETSCAPE2.0", then sub-block 1 with a count of 0 (for ever),
  // before the first frame.
  ASSERT_GE(gif->ImageCount, 1);
  const SavedImage& first = gif->SavedImages[0];
  bool loops = false;
  for (int i = 0; i + 1 < first.ExtensionBlockCount; ++i) {
    const ExtensionBlock& app = first.ExtensionBlocks[i];
    const ExtensionBlock& sub = first.ExtensionBlocks[i + 1];
    if (app.Function == APPLICATION_EXT_FUNC_CODE && app.ByteCount == 11 &&
        std::memcmp(app.Bytes, "NETSCAPE2.0", 11) == 0 && sub.Function == CONTINUE_EXT_FUNC_CODE &&
        sub.ByteCount == 3 && sub.Bytes[0] == 1 && sub.Bytes[1] == 0 && sub.Bytes[2] == 0)
      loops = true;
  }
  EXPECT_TRUE(loops) << "no NETSCAPE2.0 loop extension before the first frame";

  // The frames: one for each picture that changed, each laid over the
  // ones before (nothing disposed), its delay the places it stands for.
  std::vector<size_t> changed = {0};
  for (size_t i = 1; i < pictures.size(); ++i)
    if (pictures[i] != pictures[i - 1]) changed.push_back(i);
  ASSERT_EQ(gif->ImageCount, static_cast<int>(changed.size()));
  Picture shown(PicturePixels, 0);
  for (int f = 0; f < gif->ImageCount; ++f) {
    SCOPED_TRACE("frame " + std::to_string(f));
    const SavedImage& image = gif->SavedImages[f];
    const GifImageDesc& at = image.ImageDesc;
    GraphicsControlBlock control{};
    ASSERT_EQ(DGifSavedExtensionToGCB(gif, f, &control), GIF_OK);
    EXPECT_EQ(control.DisposalMode, DISPOSE_DO_NOT);
    const size_t i = changed[f];
    const uint64_t until = f + 1 < gif->ImageCount ? places[changed[f + 1]] : endPlace;
    EXPECT_EQ(control.DelayTime,
              static_cast<int>(until - places[i]) * FrameDelayCs + (f + 1 == gif->ImageCount ? EndHoldCs : 0));
    const Picture& before = f == 0 ? shown : pictures[i - 1];
    if (f == 0) {
      EXPECT_EQ(control.TransparentColor, NO_TRANSPARENT_COLOR);
      EXPECT_EQ(at.Left, 0);
      EXPECT_EQ(at.Top, 0);
      EXPECT_EQ(at.Width, PictureWidth);
      EXPECT_EQ(at.Height, PictureHeight);
    } else {
      EXPECT_EQ(control.TransparentColor, TransparentIndex);
      // The rectangle is the one around the changes, no larger.
      int x, y, w, h;
      ASSERT_TRUE(ChangedRect(before.data(), pictures[i].data(), x, y, w, h));
      EXPECT_EQ(at.Left, x);
      EXPECT_EQ(at.Top, y);
      EXPECT_EQ(at.Width, w);
      EXPECT_EQ(at.Height, h);
    }
    int wrongMarks = 0;
    for (int row = 0; row < at.Height; ++row)
      for (int col = 0; col < at.Width; ++col) {
        const int k = (at.Top + row) * PictureWidth + at.Left + col;
        const uint8_t v = image.RasterBits[row * at.Width + col];
        const bool same = f > 0 && before[k] == pictures[i][k];
        if ((v == control.TransparentColor) != same) ++wrongMarks;
        if (v != control.TransparentColor) shown[k] = v;
      }
    EXPECT_EQ(wrongMarks, 0) << "pixels marked transparent that changed, or changed ones not marked";
    EXPECT_TRUE(shown == pictures[i]) << "the frames so far do not add up to picture " << i;
  }
}

TEST(RecordingFile, AnOutputThatFailsFailsTheWriter) {
  for (size_t room : {size_t{0}, size_t{100}, size_t{2000}}) {
    size_t taken = 0;
    GifWriter writer([&](const uint8_t*, size_t n) {
      if (taken + n > room) return false;
      taken += n;
      return true;
    });
    std::string error;
    bool ok = writer.Open(error);
    const std::vector<Picture> pictures = Sequence();
    FrameDiffer differ;
    GifFrame frame;
    for (size_t i = 0; ok && i < pictures.size(); ++i)
      if (differ.Add(pictures[i].data(), i, frame)) ok = writer.Put(frame, error);
    if (ok) ok = writer.Close(error);
    EXPECT_FALSE(ok) << room << " bytes of room";
    EXPECT_EQ(error, "could not write the file") << room;
  }
}

}  // namespace
