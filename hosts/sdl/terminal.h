// The terminal the program was started from: standard output, in ANSI mode
// when it is a terminal that takes escape codes, plain otherwise. Leaves the
// terminal sane at exit and on SIGINT, SIGTERM and SIGHUP (which then end the
// process the conventional way, status 128 + signal).
#pragma once
#include <string_view>

#include "hosts/sdl/terminal_codes.h"

// Decides the mode and size and installs the exit and signal handlers; once.
void StartTerminal();
int TerminalColumns();  // from the terminal, or 80
int TerminalRows();     // from the terminal, or 25
TerminalCodes& TerminalEncoder();
void TerminalWrite(std::string_view bytes);
// One line for the user on standard error (`line` with its line end),
// through a copy of it made by StartTerminal, before any thread: a library's
// probe may point the real one at /dev/null for a while (quiet_stderr.h).
// Async-signal-safe.
void SayOnStderr(std::string_view line);
// Attributes reset and cursor shown (ANSI mode only), and the cursor on a
// fresh line if the text left it after column 1; safe to call again.
void RestoreTerminal();
