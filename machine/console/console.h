// The text console's model: a grid of characters and colours with a cursor,
// kept exactly (1-based, wrap at the right edge, scroll at the bottom) and
// mirrored to the host's terminal. The tests read the grid.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct ConsoleCell {
  char ch = ' ';
  uint8_t foreground = 7, background = 0;
};

struct ConsoleModel {
  int columns = 80, rows = 25;
  int column = 1, row = 1;  // the cursor
  int foreground = 7, background = 0;
  std::vector<ConsoleCell> cells;  // row-major, rows × columns
  const ConsoleCell& At(int col, int r) const { return cells[(r - 1) * columns + (col - 1)]; }
  std::string RowText(int r) const;  // one row as text, trailing blanks kept
};

// Sizes the grid from the host and blanks it: grey on black, cursor at 1, 1.
void InitConsole();
