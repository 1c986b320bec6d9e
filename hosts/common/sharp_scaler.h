// The picture scaled sharply in software, the way the OpenGL path draws it:
// every picture pixel widened to a whole multiple (nearest), the result then
// filtered linearly to the final rectangle (texel centres, edges clamped),
// computed straight from colour numbers into 32-bit pixels of 8 bits a
// channel (the channel order is the caller's). It serves the software
// renderer, whose own linear stretch costs about twice as much per present.
// Pure, no SDL.
#pragma once
#include <cstdint>
#include <vector>

#include "hosts/common/picture_fit.h"

class SharpScaler {
 public:
  // The output is width × height pixels, prescaled by k; colours are the 16
  // colour numbers as output pixels.
  void Configure(int width, int height, Prescale k, const uint32_t colours[16]);
  // A 640 × 350 picture of colour numbers into `out`: height rows of width
  // pixels, `pitch` bytes apart.
  void Scale(const uint8_t* picture, uint8_t* out, int pitch) { ScaleRows(picture, out, pitch, 0, height_); }
  // The same for output rows fromRow to toRow - 1 alone, so a caller can
  // do other work between bands, or scale only the rows a change reached;
  // bands of one picture come in order, the first with newPicture (always
  // so when it starts at row 0).
  void ScaleRows(const uint8_t* picture, uint8_t* out, int pitch, int fromRow, int toRow, bool newPicture = false) {
    ScaleArea(picture, out, pitch, Whole(), fromRow, toRow, newPicture);
  }
  // The output areas to scale again when picture `after` replaces `before`
  // (both 640 × 350): one for each run of changed picture rows, as wide as
  // their changed columns reach; areas whose rows touch or overlap merged
  // into one, top to bottom; none when nothing changed. A paced drawing
  // changes a few scattered dots a frame.
  struct Area {
    int top = 0, bottom = -1, left = 0, right = -1;  // output pixels, inclusive
  };
  void ChangedAreas(const uint8_t* before, const uint8_t* after, std::vector<Area>& areas) const;
  Area Whole() const { return Area{0, height_ - 1, 0, width_ - 1}; }
  // Output area `a` of `picture` into `out` (the whole output's row 0 and
  // column 0, `pitch` bytes a row), rows fromRow to toRow - 1 of it, as
  // ScaleRows does.
  void ScaleArea(const uint8_t* picture, uint8_t* out, int pitch, const Area& a, int fromRow, int toRow,
                 bool newPicture = false);

 private:
  struct Tap {
    int a = 0, b = 0;  // picture index below and above the sample point
    int w = 0;         // weight of b, 256ths (0 when a == b)
  };
  static std::vector<Tap> Taps(int outSize, int pictureSize, int k);
  // Picture row `row` scaled across, output columns left to right alone.
  const uint32_t* Line(const uint8_t* picture, int row, int left, int right);

  int width_ = 0, height_ = 0;
  bool exactX_ = true;  // every output column is one picture column: no horizontal blend
  uint32_t colours_[16] = {};
  std::vector<Tap> cols_, rows_;
  struct Reach {
    int first = 0, last = -1;  // output rows (or columns) that read a picture row (column); none: first > last
  };
  static std::vector<Reach> Reaches(const std::vector<Tap>& taps, int pictureSize);
  std::vector<Reach> rowReach_, colReach_;
  std::vector<uint32_t> pairs_;     // exact columns: 257 weights × 16 × 16 blends of two colours
  std::vector<uint32_t> lines_[2];  // horizontally scaled picture rows
  struct LineKey {
    int row = -1, left = 0, right = -1;
  } lineKey_[2];
};
