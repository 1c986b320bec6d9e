// A figure's points as text, for a link, the command line and the clipboard:
// "320,60;40,320;600,320", the picture pixels of the marks in the order they
// were placed (a mark's point is its lower right pixel, as the figure is
// drawn toward it). Reading says in plain words what is wrong with a text.
#pragma once
#include <string>
#include <string_view>
#include <vector>

struct FigurePoint {
  int x = 0, y = 0;  // picture pixels
  bool operator==(const FigurePoint&) const = default;
};

constexpr int FigurePointsMax = 15;
// Where a mark's point can be: the cross-hair's limits in point selection,
// moved to the mark's lower right pixel (picture pixels).
constexpr int PointMinX = 10, PointMaxX = 631, PointMinY = 39, PointMaxY = 345;

struct PointsReading {
  std::vector<FigurePoint> points;
  std::string error;  // empty when the text was read
};

PointsReading ReadPoints(std::string_view text);
std::string PointsText(const std::vector<FigurePoint>& points);
