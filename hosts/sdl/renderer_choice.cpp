// The renderer choice from its signals, and the two signals read from the
// environment and the file system.
#include "hosts/sdl/renderer_choice.h"

#include <dirent.h>

#include <cstring>
#include <string_view>

bool DrawInWindowSurface(const RenderSignals& s) {
  if (s.driverNamed) return false;  // SDL follows the user's choice
  if (s.softwareGl || !s.renderNode) return true;
  // A GPU is there, but an X server without direct rendering (a virtual or
  // remote one) leaves OpenGL to a software rasteriser all the same.
  return s.x11 && !s.x11Direct;
}

bool SoftwareGlAsked(const char* libglAlwaysSoftware, const char* galliumDriver) {
  if (libglAlwaysSoftware != nullptr && libglAlwaysSoftware[0] != '\0') {
    const std::string_view v = libglAlwaysSoftware;
    if (v != "0" && v != "false") return true;
  }
  if (galliumDriver == nullptr) return false;
  const std::string_view g = galliumDriver;
  return g == "llvmpipe" || g == "softpipe" || g == "swr";
}

bool HasRenderNode(const char* driFolder) {
  DIR* d = opendir(driFolder);
  if (d == nullptr) return false;
  bool found = false;
  while (const dirent* e = readdir(d)) {
    if (std::strncmp(e->d_name, "renderD", 7) == 0 && e->d_name[7] >= '0' && e->d_name[7] <= '9') {
      found = true;
      break;
    }
  }
  closedir(d);
  return found;
}
