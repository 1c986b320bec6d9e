// What draws the picture's window. OpenGL wherever a GPU renders it; the
// window's own surface, sent with the window system's image calls, where
// OpenGL would itself run on a software rasteriser, which costs about two
// cores at 60 presents a second for what the surface does in a fraction of
// one. The choice is made from
// signals that cost next to nothing: no GL context is created to ask.
#pragma once

struct RenderSignals {
  bool driverNamed = false;  // the user named a render driver (SDL_RENDER_DRIVER): it stands
  bool softwareGl = false;   // the GL library is told to rasterise in software
  bool renderNode = false;   // the machine has a GPU render node (/dev/dri/renderD*)
  bool x11 = false;          // the window is on an X server ...
  bool x11Direct = false;    // ... that offers direct rendering (DRI3 or DRI2)
};

// True: draw into the window's surface (framebuffer acceleration off);
// false: let SDL choose a renderer, which is OpenGL where it is available.
bool DrawInWindowSurface(const RenderSignals& s);

// LIBGL_ALWAYS_SOFTWARE set to anything but "0" or "false", or GALLIUM_DRIVER
// naming one of Mesa's software rasterisers (llvmpipe, softpipe, swr);
// either may be null.
bool SoftwareGlAsked(const char* libglAlwaysSoftware, const char* galliumDriver);
// Whether the folder (normally /dev/dri) holds a render node, renderD<number>.
bool HasRenderNode(const char* driFolder);
