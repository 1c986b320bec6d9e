// The text console: clrscr, textcolor, gotoxy, Write and WriteLn on the
// console model, mirrored to the host's terminal.
#include "machine/console/console.h"

#include <algorithm>

#include "machine/console/crt.h"
#include "machine/state.h"

using namespace machine;

// The row number is 1-based and goes to At unchecked, so callers keep it within 1..rows.
std::string ConsoleModel::RowText(int r) const {
  std::string s;
  for (int c = 1; c <= columns; ++c) s += At(c, r).ch;
  return s;
}

void InitCrt() { InitConsole(); }

void InitConsole() {
  Host& host = CurrentHost();
  Console = ConsoleModel{};
  // At least one column and one row, even if the host reports 0, so that the cursor's starting
  // cell at 1, 1 exists.
  Console.columns = std::max(1, host.ConsoleColumns());
  Console.rows = std::max(1, host.ConsoleRows());
  Console.cells.assign(static_cast<size_t>(Console.columns) * Console.rows, ConsoleCell{});
}

namespace {

// Copying forwards over the overlap works because each row lands on one already moved. With a
// single row nothing is copied and the row is just blanked, in the current colours.
void ScrollUp() {
  auto& cells = Console.cells;
  std::copy(cells.begin() + Console.columns, cells.end(), cells.begin());
  std::fill(cells.end() - Console.columns, cells.end(),
            ConsoleCell{' ', static_cast<uint8_t>(Console.foreground), static_cast<uint8_t>(Console.background)});
}

void NextRow() {
  Console.column = 1;
  if (Console.row == Console.rows) {
    ScrollUp();
  } else {
    ++Console.row;
  }
}

}  // namespace

void clrscr() {
  std::fill(Console.cells.begin(), Console.cells.end(),
            ConsoleCell{' ', static_cast<uint8_t>(Console.foreground), static_cast<uint8_t>(Console.background)});
  Console.column = 1;
  Console.row = 1;
  CurrentHost().ConsoleClear(Console.foreground, Console.background);
}

void textcolor(int color) { Console.foreground = color & 15; }

void gotoxy(int column, int row) {
  // A bad column or row drops the whole move, which keeps Write's cell index inside the grid.
  if (column < 1 || column > Console.columns || row < 1 || row > Console.rows) return;
  Console.column = column;
  Console.row = row;
  CurrentHost().ConsoleMove(column, row);
}

void Write(std::string_view text) {
  for (char ch : text) {
    ConsoleCell& cell = Console.cells[(Console.row - 1) * Console.columns + (Console.column - 1)];
    cell = ConsoleCell{ch, static_cast<uint8_t>(Console.foreground), static_cast<uint8_t>(Console.background)};
    // The wrap comes with the last column's character, not the next one: 80 characters from column
    // 1 of row 1 in an 80-column grid leave the cursor at row 2, and WriteLn then moves it to row
    // 3.
    if (++Console.column > Console.columns) NextRow();
  }
  CurrentHost().ConsoleText(text, Console.foreground, Console.background);
}

void WriteLn(std::string_view text) {
  Write(text);
  NextRow();
  CurrentHost().ConsoleLineEnd();
}
