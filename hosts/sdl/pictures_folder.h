// Where saved pictures go: the user's pictures folder as `xdg-user-dir
// PICTURES` prints it, or $HOME when that command is missing, prints
// nothing or names no existing folder. The command runs with a fixed
// argument list and no shell, its output read from a pipe.
#pragma once
#include <string>

// The folder, or "" when there is none (no such folder and HOME unset).
std::string PicturesFolder();

// What `xdg-user-dir PICTURES` printed (its first line), "" when it could
// not be run or failed.
std::string AskXdgUserDir();
