// Start-up refusals and graphics start-up on the headless backend: no mouse
// driver, the adapter check, opening the surface in its one mode, and a surface
// that cannot be opened.
#include <gtest/gtest.h>

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "hosts/headless/headless_host.h"
#include "machine/console/console.h"
#include "machine/console/crt.h"
#include "machine/graphics/surface.h"
#include "program/app/app_procedures.h"
#include "program/app/velmor.h"
#include "program/mouse/mouse.h"
#include "program/screenkit/screenkit.h"
#include "tests/support/whole_machine.h"

namespace {

// A console row holding `text` from column 1, blank after it.
std::string Row(std::string text) { return text.append(80 - text.size(), ' '); }

// StartGraphics alone, after the modules' initialisation, on an adapter of the given code.
void StartGraphicsOnly() {
  InitCrt();
  InitMouse();
  StartGraphics();
}

struct AdapterCase {
  int code;
  bool accepted;
};

void PrintTo(const AdapterCase& c, std::ostream* os) { *os << "adapter code " << c.code; }

class Adapter : public ::testing::TestWithParam<AdapterCase> {};

TEST_P(Adapter, OnlyEgaAndVgaOpenTheSurface) {
  const AdapterCase c = GetParam();
  HeadlessHost host;
  host.adapter = c.code;
  const RunResult r = RunProgram(host, StartGraphicsOnly);
  if (c.accepted) {
    EXPECT_FALSE(r.exited);  // returned, nothing stopped the process
    EXPECT_EQ(host.consoleStream, "");
    EXPECT_EQ(host.windowOpened, 1);
    EXPECT_TRUE(Surface.open);
    EXPECT_TRUE(Surface.driverRegistered);
    const Viewport& v = Surface.viewport;
    EXPECT_EQ(v.left, 0);
    EXPECT_EQ(v.top, 0);
    EXPECT_EQ(v.right, 639);
    EXPECT_EQ(v.bottom, 349);
    EXPECT_TRUE(v.clip);
    EXPECT_EQ(Surface.color, 15);
    EXPECT_EQ(Surface.fillColor, 15);
    int black = 0;
    for (int i = 0; i < PictureWidth * PictureHeight; ++i) black += FrameBuffer[i] == 0;
    EXPECT_EQ(black, PictureWidth * PictureHeight);
  } else {
    EXPECT_TRUE(r.exited);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(host.consoleStream, "This program requires an EGA\n");
    EXPECT_EQ(Console.RowText(1), Row("This program requires an EGA"));
    EXPECT_EQ(Console.RowText(2), Row(""));
    EXPECT_EQ(host.windowOpened, 0);
    EXPECT_FALSE(Surface.open);
    EXPECT_FALSE(Surface.driverRegistered);
  }
}

INSTANTIATE_TEST_SUITE_P(Codes, Adapter,
                         ::testing::Values(AdapterCase{3, true}, AdapterCase{9, true},
                                           AdapterCase{-2, false},  // nothing detected
                                           AdapterCase{1, false},   // CGA
                                           AdapterCase{4, false},   // EGA with 64K, another code
                                           AdapterCase{5, false},   // monochrome EGA
                                           AdapterCase{7, false},   // Hercules
                                           AdapterCase{0, false}),
                         [](const auto& p) {
                           const int code = p.param.code;
                           return (code < 0 ? "Minus" : "") + std::to_string(code < 0 ? -code : code);
                         });

TEST(StartGraphics, VgaIsOpenedInTheSame350LineMode) {
  // detectgraph proposes the VGA's 480-line mode; start-up must pass mode 1 instead,
  // which the surface accepts and opens; any other mode it refuses.
  HeadlessHost host;
  host.adapter = 9;
  RunProgram(host, [] {
    int driver = 0, mode = 0;
    detectgraph(driver, mode);
    EXPECT_EQ(driver, VGA);
    EXPECT_NE(mode, EGAHI);
    EXPECT_GE(registerbgidriver(DisplayDriverImage()), 0);
    initgraph(driver, mode, "");
    EXPECT_LT(driver, 0);  // the proposed mode is not the surface's
    EXPECT_FALSE(Surface.open);
    StartGraphicsOnly();
    EXPECT_TRUE(Surface.open);
  });
  EXPECT_EQ(host.windowOpened, 1);
}

TEST(StartGraphics, NoDisplayAtAllIsRefusedAsAnAdapter) {
  HeadlessHost host;
  host.displayPresent = false;
  const RunResult r = RunProgram(host, StartGraphicsOnly);
  EXPECT_TRUE(r.exited);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(host.consoleStream, "This program requires an EGA\n");
  EXPECT_EQ(host.windowOpened, 0);
}

TEST(StartGraphics, OpensBlackWithTheDefaultsWhateverWasThereBefore) {
  // Whatever the framebuffer held before, the opened surface is black with the defaults.
  HeadlessHost host;
  RunProgram(host, [] {
    for (int i = 0; i < PictureWidth * PictureHeight; ++i) FrameBuffer[i] = static_cast<ColourNumber>(i % 16);
    Surface.color = 3;
    Surface.fillColor = 4;
    Surface.viewport = Viewport{10, 10, 20, 20, false};
    StartGraphicsOnly();
  });
  int black = 0;
  for (int i = 0; i < PictureWidth * PictureHeight; ++i) black += FrameBuffer[i] == 0;
  EXPECT_EQ(black, PictureWidth * PictureHeight);
  EXPECT_EQ(Surface.color, 15);
  EXPECT_EQ(Surface.fillColor, 15);
  EXPECT_EQ(Surface.viewport.right, 639);
  EXPECT_TRUE(Surface.viewport.clip);
}

}  // namespace

// A driver image whose signature is spoilt: registration refuses it.
const std::vector<uint8_t>& SpoiltDriver() {
  static const std::vector<uint8_t> image = [] {
    const std::span<const uint8_t> good = DisplayDriverImage();
    std::vector<uint8_t> copy(good.begin(), good.end());
    copy[0] ^= 0xFF;
    return copy;
  }();
  return image;
}

TEST(StartGraphics, ARefusedDriverOpensNothingAndSaysNothing) {
  HeadlessHost host;
  const RunResult alone = RunProgram(host, [] {
    SubstituteDriverImage(SpoiltDriver());
    StartGraphicsOnly();
  });
  EXPECT_FALSE(alone.exited);  // StartGraphics returned silently
  EXPECT_EQ(host.windowOpened, 0);
  EXPECT_FALSE(Surface.open);
  EXPECT_EQ(host.consoleStream, "");
}

// Start-ups that end early, through the whole program: what is missing, the
// one line the console then holds, and the exit status.
TEST(StartUp, EndsEarlyWithOneLineWhenSomethingIsMissing) {
  const std::string noMouse = "This program requires a Microsoft Mouse or compatible.";
  const std::string noEga = "This program requires an EGA";
  const std::string closedSurface = "BGI Error: Graphics not initialized (use InitGraph)";
  struct Case {
    const char* what;
    std::function<void(HeadlessHost&)> arrange;
    std::function<void()> program;
    int status;
    const std::string& line;
    bool mousePresent;
  };
  const auto whole = [] { VelmorMain(); };
  const Case cases[] = {
      {"no mouse driver (no display)", [](HeadlessHost& h) { h.displayPresent = false; }, whole, 0, noMouse, false},
      {"an adapter that is not EGA or VGA", [](HeadlessHost& h) { h.adapter = 5; }, whole, 0, noEga, true},
      // initgraph's outcome is not examined: the next use of the surface stops the process.
      {"a window that cannot open", [](HeadlessHost& h) { h.windowOpens = false; }, whole, 1, closedSurface, true},
      {"a window that cannot open, then a bar", [](HeadlessHost& h) { h.windowOpens = false; },
       [] {
         StartGraphicsOnly();
         bar(0, 0, 10, 10);
       },
       1, closedSurface, true},
      {"a refused display driver", [](HeadlessHost&) {},
       [] {
         SubstituteDriverImage(SpoiltDriver());
         VelmorMain();
       },
       1, closedSurface, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HeadlessHost host;
    c.arrange(host);
    const RunResult r = RunProgram(host, c.program);
    EXPECT_TRUE(r.exited);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(host.consoleStream, c.line + "\n");
    EXPECT_EQ(Console.RowText(1), Row(c.line));
    for (int row = 2; row <= Console.rows; ++row) EXPECT_EQ(Console.RowText(row), Row("")) << row;
    EXPECT_EQ(Console.row, 2);
    EXPECT_EQ(Console.column, 1);
    EXPECT_EQ(MousePresent, c.mousePresent);
    EXPECT_EQ(host.windowOpened, 0);
    EXPECT_FALSE(Surface.open);
    EXPECT_TRUE(host.tones.empty());
  }
}
