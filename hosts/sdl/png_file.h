// A picture written as a PNG file (8-bit RGB, no alpha) through libpng,
// straight into a file descriptor, so a failed write says why (its errno).
#pragma once
#include <cstdint>
#include <string>

// width × height pixels, row-major, each 0xAARRGGBB (alpha ignored), into
// the open file `fd` (which stays open). On failure false, and `error`
// says why: the system's words for the errno of a failed write, or
// libpng's own message.
bool WritePng(int fd, int width, int height, const uint32_t* pixels, std::string& error);
