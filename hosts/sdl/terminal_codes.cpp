// The terminal's byte stream for the console: SGR colours, cursor moves and
// clears in ANSI mode; line ends and spaces standing for moves in plain mode.
#include "hosts/sdl/terminal_codes.h"

#include <algorithm>

namespace {

int SwapRedBlue(int c) { return (c & 2) | ((c & 1) << 2) | ((c & 4) >> 2); }

}  // namespace

int AnsiForeground(int colour) {
  colour &= 15;
  if (colour == 7) return 39;
  return (colour >= 8 ? 90 : 30) + SwapRedBlue(colour & 7);
}

int AnsiBackground(int colour) {
  colour &= 15;
  if (colour == 0) return 49;
  return (colour >= 8 ? 100 : 40) + SwapRedBlue(colour & 7);
}

std::string TerminalCodes::Colours(int foreground, int background) {
  foreground &= 15;
  background &= 15;
  if (!ansi_ || (foreground == fg_ && background == bg_)) return {};
  fg_ = foreground;
  bg_ = background;
  return "\x1b[" + std::to_string(AnsiForeground(foreground)) + ";" + std::to_string(AnsiBackground(background)) + "m";
}

std::string TerminalCodes::Clear(int foreground, int background) {
  std::string out = ansi_ ? Colours(foreground, background) + "\x1b[2J\x1b[H" : column_ != 1 ? "\n" : "";
  column_ = row_ = 1;
  return out;
}

std::string TerminalCodes::Move(int column, int row) {
  if (ansi_) {
    column_ = column;
    row_ = row;
    return "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";
  }
  std::string out;
  if (row > row_) {
    out.append(static_cast<size_t>(row - row_), '\n');
    column_ = 1;
  } else if (row < row_ || column < column_) {
    // Plain text cannot go back: the rest starts on a fresh line.
    out += '\n';
    column_ = 1;
  }
  row_ = row;
  if (column > column_) out.append(static_cast<size_t>(column - column_), ' ');
  column_ = std::max(column, 1);
  return out;
}

std::string TerminalCodes::Text(std::string_view text, int foreground, int background) {
  std::string out = Colours(foreground, background);
  for (char ch : text) out += (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7f) ? ' ' : ch;
  // Follow the console's wrap at the right edge, so later moves count rows right.
  column_ += static_cast<int>(text.size());
  while (column_ > columns_) {
    column_ -= columns_;
    row_ = std::min(row_ + 1, rows_);
  }
  return out;
}

std::string TerminalCodes::LineEnd() {
  column_ = 1;
  row_ = std::min(row_ + 1, rows_);
  return ansi_ ? "\r\n" : "\n";
}

std::string TerminalCodes::FreshLine() {
  if (column_ == 1) return {};
  return LineEnd();
}

std::string TerminalCodes::Reset() {
  if (!ansi_) return {};
  fg_ = 7;
  bg_ = 0;
  return TerminalResetBytes;
}
