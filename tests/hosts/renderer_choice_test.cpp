// The renderer choice: which signals lead to the window's own surface, how the
// environment's words are read, and how a render node is found.
#include "hosts/sdl/renderer_choice.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <string>

namespace {

// A driver named by the user outranks every other signal and keeps the renderer. Otherwise any one
// of three signals is enough for the window surface: software GL asked for, no render node, or an
// X server without direct rendering. Under Wayland the missing direct rendering does not count, as
// the second case shows.
TEST(RendererChoice, WindowSurfaceWhereOpenGlWouldBeSoftware) {
  const struct {
    const char* what;
    RenderSignals s;
    bool surface;
  } cases[] = {
      {"a GPU, X server with direct rendering", {false, false, true, true, true}, false},
      {"a GPU, Wayland", {false, false, true, false, false}, false},
      {"no render node", {false, false, false, true, true}, true},
      {"no render node, Wayland", {false, false, false, false, false}, true},
      {"a GPU behind a virtual X server", {false, false, true, true, false}, true},
      {"software GL asked for", {false, true, true, true, true}, true},
      {"the user named a driver, no GPU", {true, false, false, true, false}, false},
      {"the user named a driver, software GL", {true, true, false, false, false}, false},
  };
  for (const auto& c : cases) EXPECT_EQ(DrawInWindowSurface(c.s), c.surface) << c.what;
}

// Unset, empty, "0" and "false" in the first word all mean no. Either word alone can ask for
// software GL: "0" with "llvmpipe" still gives true.
TEST(RendererChoice, EnvironmentWords) {
  const struct {
    const char *always, *gallium;
    bool asked;
  } cases[] = {
      {nullptr, nullptr, false}, {"", nullptr, false},         {"0", nullptr, false},       {"false", nullptr, false},
      {"1", nullptr, true},      {"true", nullptr, true},      {nullptr, "llvmpipe", true}, {nullptr, "softpipe", true},
      {nullptr, "swr", true},    {nullptr, "radeonsi", false}, {nullptr, "", false},        {"0", "llvmpipe", true},
  };
  // Streaming a null char pointer is undefined, so unset words are replaced before they are
  // printed.
  for (const auto& c : cases)
    EXPECT_EQ(SoftwareGlAsked(c.always, c.gallium), c.asked)
        << (c.always ? c.always : "(unset)") << " / " << (c.gallium ? c.gallium : "(unset)");
}

TEST(RendererChoice, RenderNodeFoundByName) {
  // mkdtemp writes the unique name over the six X's, so this must be a writable array and not a
  // pointer to a literal.
  char folder[] = "/tmp/velmor-dri-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string dir = folder;
  // These are ordinary files, not devices, so a match here can rest on the name alone.
  auto touch = [&](const char* name) { std::ofstream(dir + "/" + name).put('\n'); };
  EXPECT_FALSE(HasRenderNode(dir.c_str())) << "empty";
  touch("card0");  // a display controller alone renders nothing
  // Has the right prefix but no number after it, so it must not count.
  touch("renderDx");
  EXPECT_FALSE(HasRenderNode(dir.c_str())) << "card0 and renderDx";
  touch("renderD128");
  EXPECT_TRUE(HasRenderNode(dir.c_str()));
  EXPECT_FALSE(HasRenderNode((dir + "/missing").c_str()));
  // rmdir removes only an empty folder, so the files go first.
  for (const char* name : {"card0", "renderDx", "renderD128"}) unlink((dir + "/" + name).c_str());
  rmdir(folder);
}

}  // namespace
