// What the surface registers, as tests reach it: text output's own state
// reset (stroked fonts unregistered, the compiled font images handed out
// again), and a display driver image handed out in place of the compiled one.
#pragma once
#include <cstdint>
#include <span>

void ResetTextState();                                       // graphics/font_registry.cpp
void SubstituteDriverImage(std::span<const uint8_t> image);  // graphics/driver_image.cpp; until the next power-on
