// Indexed pictures to and from PNG files in the 16-colour palette.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

bool WritePng(const std::string& path, const uint8_t* pixels, int width, int height);
// Reads a picture back into colour numbers (255 where a pixel is no palette
// colour), and, when asked, whether each pixel is opaque (1) or not (0).
bool ReadPng(const std::string& path, std::vector<uint8_t>& pixels, int& width, int& height,
             std::vector<uint8_t>* opaque = nullptr);
// The visible picture (framebuffer with the cursor over it) as a PNG.
bool WriteVisiblePng(const std::string& path);
