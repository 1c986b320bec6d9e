// Reading and writing a figure's points as text.
#include "hosts/common/points_text.h"

#include <charconv>

namespace {

// Turns a text of x,y pairs into checked points and back. ReadPoints splits at semicolons, then
// reads and range-checks each pair through WholeNumber; the first fault ends the reading with an
// error and no points. Spaces and tabs around items and numbers are ignored.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// A whole number, all of `s`; false for anything else.
bool WholeNumber(std::string_view s, long& out) {
  s = Trim(s);
  if (s.empty()) return false;
  const char* end = s.data() + s.size();
  const auto [ptr, ec] = std::from_chars(s.data(), end, out);
  if (ec == std::errc::result_out_of_range) {
    out = s.front() == '-' ? -1 : 1'000'000;  // far outside either way
    return true;
  }
  // The whole text must be used up: "12a" stops at the a and fails.
  return ec == std::errc() && ptr == end;
}

}  // namespace

PointsReading ReadPoints(std::string_view text) {
  PointsReading r;
  text = Trim(text);
  // Just one closing semicolon is forgiven: "320,60;;" leaves an empty second item, reported as
  // point 2.
  if (!text.empty() && text.back() == ';') text.remove_suffix(1);
  if (Trim(text).empty()) {
    r.error = "No points were given: write them as x,y pairs between semicolons, such as 320,60;40,320;600,320.";
    return r;
  }
  std::vector<std::string_view> items;
  for (size_t from = 0;;) {
    const size_t semi = text.find(';', from);
    items.push_back(text.substr(from, semi == std::string_view::npos ? std::string_view::npos : semi - from));
    if (semi == std::string_view::npos) break;
    from = semi + 1;
  }
  if (items.size() > FigurePointsMax) {
    r.error = std::to_string(items.size()) + " points were given: a figure has at most " +
              std::to_string(FigurePointsMax) + ".";
    return r;
  }
  for (size_t i = 0; i < items.size(); ++i) {
    const std::string_view item = Trim(items[i]);
    const size_t comma = item.find(',');
    long x = 0, y = 0;
    // The split is at the first comma, so in "1,2,3" the y text is "2,3" and is refused.
    if (comma == std::string_view::npos || !WholeNumber(item.substr(0, comma), x) ||
        !WholeNumber(item.substr(comma + 1), y)) {
      r.error = "Point " + std::to_string(i + 1) + " (\"" + std::string(item) +
                "\") is not a point: write two whole numbers, x,y, such as 320,60.";
      r.points.clear();
      return r;
    }
    if (x < PointMinX || x > PointMaxX || y < PointMinY || y > PointMaxY) {
      r.error = "Point " + std::to_string(i + 1) + " (" + std::string(item) +
                ") is outside the drawing area: x goes from " + std::to_string(PointMinX) + " to " +
                std::to_string(PointMaxX) + ", y from " + std::to_string(PointMinY) + " to " +
                std::to_string(PointMaxY) + ".";
      r.points.clear();
      return r;
    }
    r.points.push_back({static_cast<int>(x), static_cast<int>(y)});
  }
  return r;
}

// No points give an empty text, which ReadPoints answers with an error.
std::string PointsText(const std::vector<FigurePoint>& points) {
  std::string text;
  for (const FigurePoint& p : points) {
    if (!text.empty()) text += ';';
    text += std::to_string(p.x) + ',' + std::to_string(p.y);
  }
  return text;
}
