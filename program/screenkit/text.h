// Texts: length-counted strings of at most 80 characters. A routine that
// takes a text works on its own copy, cut to its first 80 characters.
#pragma once
#include <algorithm>
#include <cstdint>
#include <string_view>

constexpr int MaxTextLength = 80;

struct Text {
  uint8_t length = 0;
  char chars[MaxTextLength] = {};
  std::string_view View() const { return {chars, length}; }
};

inline Text CutText(std::string_view s) {
  Text t;
  t.length = static_cast<uint8_t>(std::min<size_t>(s.size(), MaxTextLength));
  std::copy_n(s.data(), t.length, t.chars);
  return t;
}
