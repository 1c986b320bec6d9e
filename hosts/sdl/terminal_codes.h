// What the text console sends to the terminal: ANSI escape sequences when the
// terminal takes them, plain readable text when it does not (a pipe, a file,
// TERM=dumb, NO_COLOR). Pure: it returns the bytes and writes nothing.
#pragma once
#include <string>
#include <string_view>

// Colour numbers 0..15 in the PC's order (blue is bit 0, red bit 2) to SGR
// parameters. ANSI has red as bit 0, so bits 0 and 2 swap; bright foregrounds
// 8..15 are 90..97. Light grey on black, the colours the console starts in,
// are the terminal's own default colours (39 and 49), so text written before
// any colour change looks like the rest of the user's terminal.
int AnsiForeground(int colour);
int AnsiBackground(int colour);

// What resets the terminal: attributes off and the cursor shown.
constexpr char TerminalResetBytes[] = "\x1b[0m\x1b[?25h";

class TerminalCodes {
 public:
  TerminalCodes(bool ansi, int columns, int rows) : ansi_(ansi), columns_(columns), rows_(rows) {}

  std::string Clear(int foreground, int background);
  std::string Move(int column, int row);  // 1-based
  std::string Text(std::string_view text, int foreground, int background);
  std::string LineEnd();
  // Attributes reset and cursor shown; nothing in plain mode.
  std::string Reset();
  // A line end when the text has left the cursor after column 1, so that
  // what follows the program (the shell's prompt) starts on a fresh line.
  std::string FreshLine();

 private:
  std::string Colours(int foreground, int background);
  bool ansi_;
  int columns_, rows_;
  int fg_ = 7, bg_ = 0;       // the colours last set on the terminal
  int column_ = 1, row_ = 1;  // where the text so far has left the cursor
};
