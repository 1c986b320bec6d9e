// What the window's keys and the mouse do, in the words both the window's
// help (F1) and `velmor --help` show. A new window key gets its line here.
#pragma once
#include <cstddef>

struct KeyHelpLine {
  const char* keys;  // UTF-8
  const char* what;
};

inline constexpr KeyHelpLine KeyHelp[] = {
    {"Left click", "Go, New and Exit; places a point when choosing points"},
    {"Right click", "ends the choosing of points"},
    {"F11, Alt+Enter", "full screen on and off"},
    {"- and +", "the drawing slower and faster"},
    {"P", "pauses the drawing and goes on"},
    {".", "draws one dot (pausing first)"},
    {"Ctrl+S", "saves the picture in your pictures folder"},
    {"Ctrl+C", "copies the figure's points as text"},
    {"F1, ?", "shows these keys in the window"},
};
