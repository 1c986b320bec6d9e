// The sharp scale: sample taps per axis worked out once per size, then per
// picture a horizontal pass per picture row and a vertical blend per output row.
#include "hosts/common/sharp_scaler.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "hosts/common/picture_rows.h"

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
  lineKey_[0] = lineKey_[1] = LineKey{};
  rowReach_ = Reaches(rows_, PictureHeight);
  colReach_ = Reaches(cols_, PictureWidth);
}

std::vector<SharpScaler::Reach> SharpScaler::Reaches(const std::vector<Tap>& taps, int pictureSize) {
  std::vector<Reach> reach(static_cast<size_t>(pictureSize), Reach{static_cast<int>(taps.size()), -1});
  for (int i = 0; i < static_cast<int>(taps.size()); ++i)
    for (const int p : {taps[static_cast<size_t>(i)].a, taps[static_cast<size_t>(i)].b}) {
      Reach& r = reach[static_cast<size_t>(p)];
      r.first = std::min(r.first, i);
      r.last = std::max(r.last, i);
    }
  return reach;
}

// Picture row `row` scaled across, from the two lines kept. One area's
// lines share their columns and come in order of rows: the line given up is
// one of other columns (an earlier area's), else the one of the lower row.
const uint32_t* SharpScaler::Line(const uint8_t* picture, int row, int left, int right) {
  const auto same = [&](const LineKey& k) { return k.left == left && k.right == right; };
  for (int s = 0; s < 2; ++s)
    if (lineKey_[s].row == row && same(lineKey_[s])) return lines_[s].data();
  int slot = lineKey_[0].row < lineKey_[1].row ? 0 : 1;
  if (same(lineKey_[0]) != same(lineKey_[1])) slot = same(lineKey_[0]) ? 1 : 0;
  uint32_t* line = lines_[slot].data();
  const uint8_t* in = picture + row * PictureWidth;
  for (int x = left; x <= right; ++x) {
    const Tap& t = cols_[static_cast<size_t>(x)];
    const uint32_t a = colours_[in[t.a] & 15];
    line[x] = t.w == 0 ? a : Mix(a, colours_[in[t.b] & 15], t.w);
  }
  lineKey_[slot] = LineKey{row, left, right};
  return line;
}

void SharpScaler::ChangedAreas(const uint8_t* before, const uint8_t* after, std::vector<Area>& areas) const {
  areas.clear();
  if (rowReach_.empty()) return;
  for (int row = 0; row < PictureHeight; ++row) {
    const uint8_t* b = before + static_cast<size_t>(row) * PictureWidth;
    const uint8_t* a = after + static_cast<size_t>(row) * PictureWidth;
    if (SameRow(b, a)) continue;
    const Reach& rows = rowReach_[static_cast<size_t>(row)];
    if (rows.first > rows.last) continue;  // a row no output row samples
    int x0 = 0, x1 = PictureWidth - 1;
    while (b[x0] == a[x0]) ++x0;
    while (b[x1] == a[x1]) --x1;
    int left = width_, right = -1;  // the output columns that read any of x0..x1
    for (int x = x0; x <= x1; ++x) {
      const Reach& cols = colReach_[static_cast<size_t>(x)];
      if (cols.first > cols.last) continue;
      left = std::min(left, cols.first);
      right = std::max(right, cols.last);
    }
    if (left > right) continue;  // only columns no output column samples
    if (!areas.empty() && rows.first <= areas.back().bottom + 1) {
      Area& last = areas.back();
      last.bottom = std::max(last.bottom, rows.last);
      last.left = std::min(last.left, left);
      last.right = std::max(last.right, right);
    } else {
      areas.push_back(Area{rows.first, rows.last, left, right});
    }
  }
}

void SharpScaler::ScaleArea(const uint8_t* picture, uint8_t* out, int pitch, const Area& area, int fromRow, int toRow,
                            bool newPicture) {
  if (newPicture || fromRow == 0) lineKey_[0] = lineKey_[1] = LineKey{};
  const int left = std::max(area.left, 0), right = std::min(area.right, width_ - 1);
  const int top = std::max({area.top, fromRow, 0}), end = std::min({area.bottom + 1, toRow, height_});
  for (int y = top; y < end; ++y) {
    const Tap& r = rows_[static_cast<size_t>(y)];
    auto* o = reinterpret_cast<uint32_t*>(out + static_cast<ptrdiff_t>(y) * pitch);
    const uint8_t* ia = picture + r.a * PictureWidth;
    if (exactX_) {  // each output column is one picture column: colour numbers name the result
      const uint8_t* ib = picture + r.b * PictureWidth;
      const uint32_t* pair = pairs_.data() + r.w * 256;
      const Tap* col = cols_.data();
      if (r.w == 0) {
        for (int x = left; x <= right; ++x) o[x] = colours_[ia[col[x].a] & 15];
      } else {
        for (int x = left; x <= right; ++x) o[x] = pair[(ia[col[x].a] & 15) * 16 + (ib[col[x].a] & 15)];
      }
      continue;
    }
    const uint32_t* a = Line(picture, r.a, left, right);
    if (r.w == 0) {
      std::memcpy(o + left, a + left, static_cast<size_t>(right - left + 1) * sizeof(uint32_t));
      continue;
    }
    const uint32_t* b = Line(picture, r.b, left, right);
    for (int x = left; x <= right; ++x) o[x] = Mix(a[x], b[x], r.w);
  }
}
