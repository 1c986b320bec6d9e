// Exact comparison of the framebuffer with a committed reference picture
// (tests/reference/NAME.png). On a difference the actual picture and a
// difference picture (white where they differ) are written to the build
// folder. VELMOR_UPDATE_REFERENCES=1 rewrites the reference instead.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "hosts/headless/headless_host.h"
#include "machine/graphics/surface.h"
#include "tests/support/png.h"
#include "tests/support/whole_machine.h"

inline void ExpectMatchesReference(const std::string& name) {
  const std::string reference = std::string(VELMOR_SOURCE_DIR) + "/tests/reference/" + name + ".png";
  if (const char* update = std::getenv("VELMOR_UPDATE_REFERENCES"); update && *update == '1') {
    ASSERT_TRUE(WritePng(reference, FrameBytes(), PictureWidth, PictureHeight));
    return;
  }
  std::vector<uint8_t> want;
  int w = 0, h = 0;
  ASSERT_TRUE(ReadPng(reference, want, w, h)) << "cannot read " << reference;
  ASSERT_EQ(w, PictureWidth);
  ASSERT_EQ(h, PictureHeight);
  std::vector<uint8_t> diff(want.size(), 0);
  int differing = 0;
  for (size_t i = 0; i < want.size(); ++i)
    if (want[i] != FrameBuffer[i]) diff[i] = 15, ++differing;
  if (differing == 0) return;
  const std::string actual = std::string(VELMOR_BUILD_DIR) + "/" + name + ".actual.png";
  const std::string difference = std::string(VELMOR_BUILD_DIR) + "/" + name + ".diff.png";
  WritePng(actual, FrameBytes(), PictureWidth, PictureHeight);
  WritePng(difference, diff.data(), PictureWidth, PictureHeight);
  ADD_FAILURE() << differing << " pixels differ from " << reference << "; see " << actual << " and " << difference;
}
