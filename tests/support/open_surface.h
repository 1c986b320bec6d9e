// A test fixture with the graphics surface open on the headless backend, as
// the program's graphics start-up leaves it: 640 × 350, black, defaults,
// full-screen clipping viewport; fonts registered.
#pragma once
#include <gtest/gtest.h>

#include "hosts/headless/headless_host.h"
#include "machine/console/crt.h"
#include "machine/graphics/surface.h"
#include "program/mouse/mouse.h"
#include "program/screenkit/screenkit.h"
#include "tests/support/whole_machine.h"

// The machine as a fresh process finds it on this host, after the modules'
// initialisation: console sized, mouse driver reset, surface not yet open.
inline void StartFreshPlatform(HeadlessHost& host) {
  PowerOnMachine(host);
  InitCrt();
  InitMouse();
}

class OpenSurface : public ::testing::Test {
 protected:
  HeadlessHost host;
  void SetUp() override {
    StartFreshPlatform(host);
    StartGraphics();
    RegisterFonts();
  }
  // Counts pixels of colour c in the screen rectangle, ends included.
  static int CountColour(int c, int x1 = 0, int y1 = 0, int x2 = PictureWidth - 1, int y2 = PictureHeight - 1) {
    int n = 0;
    for (int y = y1; y <= y2; ++y)
      for (int x = x1; x <= x2; ++x) n += PixelAt(x, y) == c;
    return n;
  }
};
