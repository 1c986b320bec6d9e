// The sharp scale: sample taps per axis worked out once per size, then per
// picture a horizontal pass per picture row and a vertical blend per output row.
#include "hosts/sdl/sharp_scaler.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

namespace {

// Each byte of a and b mixed, b weighing w/256 (w 0..256), rounded.
inline uint32_t Mix(uint32_t a, uint32_t b, int w) {
  const uint32_t v = static_cast<uint32_t>(w), u = 256 - v;
  const uint32_t lo = (((a & 0x00FF00FFu) * u + (b & 0x00FF00FFu) * v + 0x00800080u) >> 8) & 0x00FF00FFu;
  const uint32_t hi = ((((a >> 8) & 0x00FF00FFu) * u + ((b >> 8) & 0x00FF00FFu) * v + 0x00800080u)) & 0xFF00FF00u;
  return lo | hi;
}

}  // namespace

std::vector<SharpScaler::Tap> SharpScaler::Taps(int outSize, int pictureSize, int k) {
  const int scaled = pictureSize * k;  // the prescaled size
  std::vector<Tap> taps(static_cast<size_t>(outSize));
  for (int i = 0; i < outSize; ++i) {
    const double u = (i + 0.5) * scaled / outSize - 0.5;  // in prescaled texels, centres at whole numbers
    const double below = std::floor(u);
    const int p0 = std::clamp(static_cast<int>(below), 0, scaled - 1);
    const int p1 = std::clamp(static_cast<int>(below) + 1, 0, scaled - 1);
    Tap& t = taps[static_cast<size_t>(i)];
    t.a = p0 / k;
    t.b = p1 / k;
    t.w = t.a == t.b ? 0 : static_cast<int>(std::lround((u - below) * 256));
    if (t.w == 0) t.b = t.a;
    if (t.w == 256) t.a = t.b, t.w = 0;
  }
  return taps;
}

void SharpScaler::Configure(int width, int height, Prescale k, const uint32_t colours[16]) {
  width_ = std::max(width, 1);
  height_ = std::max(height, 1);
  std::memcpy(colours_, colours, sizeof colours_);
  cols_ = Taps(width_, PictureWidth, k.kx);
  rows_ = Taps(height_, PictureHeight, k.ky);
  exactX_ = std::all_of(cols_.begin(), cols_.end(), [](const Tap& t) { return t.w == 0; });
  pairs_.clear();
  if (exactX_) {
    pairs_.assign(257 * 256, 0);
    for (int w = 0; w <= 256; ++w)
      for (int a = 0; a < 16; ++a)
        for (int b = 0; b < 16; ++b)
          pairs_[static_cast<size_t>(w * 256 + a * 16 + b)] = Mix(colours_[a], colours_[b], w);
  }
  for (auto& line : lines_) line.assign(static_cast<size_t>(width_), 0);
  lineRow_[0] = lineRow_[1] = -1;
  reach_.assign(PictureHeight, RowSpan{height_, -1});
  for (int y = 0; y < height_; ++y)
    for (const int row : {rows_[static_cast<size_t>(y)].a, rows_[static_cast<size_t>(y)].b}) {
      RowSpan& r = reach_[static_cast<size_t>(row)];
      r.first = std::min(r.first, y);
      r.last = std::max(r.last, y);
    }
}

// Picture row `row` scaled across, from the two lines kept: rows come in
// order, so the line given up is the one of the lower row.
const uint32_t* SharpScaler::Line(const uint8_t* picture, int row) {
  for (int s = 0; s < 2; ++s)
    if (lineRow_[s] == row) return lines_[s].data();
  const int slot = lineRow_[0] < lineRow_[1] ? 0 : 1;
  uint32_t* line = lines_[slot].data();
  const uint8_t* in = picture + row * PictureWidth;
  for (int x = 0; x < width_; ++x) {
    const Tap& t = cols_[static_cast<size_t>(x)];
    const uint32_t a = colours_[in[t.a] & 15];
    line[x] = t.w == 0 ? a : Mix(a, colours_[in[t.b] & 15], t.w);
  }
  lineRow_[slot] = row;
  return line;
}

void SharpScaler::OutputRowsOf(int first, int last, int& y0, int& y1) const {
  y0 = height_;
  y1 = -1;
  for (int y = 0; y < height_; ++y) {
    const Tap& r = rows_[static_cast<size_t>(y)];
    if (r.b < first || r.a > last) continue;  // taps a <= b: this row reads neither end of the range
    y0 = std::min(y0, y);
    y1 = y;
  }
}

void SharpScaler::ChangedOutputRows(const uint8_t* before, const uint8_t* after, std::vector<RowSpan>& spans) const {
  spans.clear();
  if (reach_.empty()) return;
  for (int row = 0; row < PictureHeight; ++row) {
    const size_t at = static_cast<size_t>(row) * PictureWidth;
    if (std::memcmp(before + at, after + at, PictureWidth) == 0) continue;
    const RowSpan& r = reach_[static_cast<size_t>(row)];
    if (r.first > r.last) continue;  // a row no output row samples
    if (!spans.empty() && r.first <= spans.back().last + 1)
      spans.back().last = std::max(spans.back().last, r.last);
    else
      spans.push_back(r);
  }
}

void SharpScaler::ScaleRows(const uint8_t* picture, uint8_t* out, int pitch, int fromRow, int toRow, bool newPicture) {
  if (newPicture || fromRow == 0) lineRow_[0] = lineRow_[1] = -1;
  for (int y = std::max(fromRow, 0); y < std::min(toRow, height_); ++y) {
    const Tap& r = rows_[static_cast<size_t>(y)];
    auto* o = reinterpret_cast<uint32_t*>(out + static_cast<ptrdiff_t>(y) * pitch);
    const uint8_t* ia = picture + r.a * PictureWidth;
    if (exactX_) {  // each output column is one picture column: colour numbers name the result
      const uint8_t* ib = picture + r.b * PictureWidth;
      const uint32_t* pair = pairs_.data() + r.w * 256;
      const Tap* col = cols_.data();
      if (r.w == 0) {
        for (int x = 0; x < width_; ++x) o[x] = colours_[ia[col[x].a] & 15];
      } else {
        for (int x = 0; x < width_; ++x) o[x] = pair[(ia[col[x].a] & 15) * 16 + (ib[col[x].a] & 15)];
      }
      continue;
    }
    const uint32_t* a = Line(picture, r.a);
    if (r.w == 0) {
      std::memcpy(o, a, static_cast<size_t>(width_) * sizeof(uint32_t));
      continue;
    }
    const uint32_t* b = Line(picture, r.b);
    for (int x = 0; x < width_; ++x) o[x] = Mix(a[x], b[x], r.w);
  }
}
