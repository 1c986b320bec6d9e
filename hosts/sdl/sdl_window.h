// The picture's window: a resizable 4:3 client area titled "Velmor" (with
// the drawing's pace while it is not full, pace_title.h), a snapshot of the
// visible picture scaled sharply (nearest to a whole multiple, then linear
// to the final rectangle) and centred with black bars: into the window's own
// surface, changed rows alone, where there is no GPU to draw with, else
// converted through the 16 colours into a streaming texture that a renderer
// scales. It turns the host
// pointer into picture pixels (absolute mapping through the window's scale),
// hides the host pointer over the picture and warps it where the platform
// allows. It answers its own keys (window_keys.h): F11 and Alt+Enter toggle
// desktop full screen; the pace keys, Ctrl+S, Ctrl+R and the keys that drive the
// pointer go to the sink; F1 and `?` open the help, which takes the next
// key or click (help_capture.h). Over the shown picture it draws the host's
// message or the help (window_overlay.h; picture_window_overlay.cpp). Lives
// on the display thread.
#pragma once
#include <SDL.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "hosts/common/key_pointer.h"
#include "hosts/common/picture_fit.h"
#include "hosts/common/sharp_scaler.h"
#include "hosts/sdl/help_capture.h"
#include "hosts/sdl/window_overlay.h"
#include "machine/picture.h"

// Where the window's input goes.
class WindowInputSink {
 public:
  // Picture pixels, outside 0..639 × 0..349 over the bars; touch: a finger
  // on a touch screen, as the window system passes it on as a mouse.
  virtual void PointerAt(int x, int y, bool touch) = 0;
  virtual void ButtonChanged(uint16_t bit, bool down, bool touch) = 0;  // 1 left, 2 right, 4 middle
  virtual void CloseAsked() = 0;
  virtual void PictureLost() = 0;             // the texture is gone: a fresh picture is needed
  virtual void PaceAsked(int direction) = 0;  // -1 a step slower, +1 a step faster
  virtual void SaveAsked() = 0;               // Ctrl+S
  virtual void RecordAsked() = 0;             // Ctrl+R
  virtual void HoldAsked(bool step) = 0;      // P (false) or `.` (true): pause or resume, one dot
  virtual void KeyPressed() = 0;              // any key pressed in the window: a resting figure wakes
  virtual void CopyAsked() = 0;               // Ctrl+C: the figure's points to the clipboard
  // A key of the pointer's (key_pointer.h) pressed or released, and the
  // modifiers held; the program's thread decides what it does.
  virtual void KeyChanged(PointerKey key, bool down, bool repeat, uint8_t mods) = 0;

 protected:
  ~WindowInputSink() = default;
};

class PictureWindow {
 public:
  explicit PictureWindow(WindowInputSink& sink) : sink_(sink) {}

  // Opens at 640·s × 480·s for the largest whole s that fits the desktop.
  bool Open();
  void Close();
  bool IsOpen() const { return window_ != nullptr; }
  const char* RendererName() const { return rendererName_; }  // "" while closed
  // The window's title (UTF-8), now and when it next opens.
  void SetTitle(const std::string& title);

  // A new visible picture, 640 × 350 colour numbers, into the texture.
  // `between`, when given, is called between bands of the work at most
  // every InputReadNs, so a slow frame does not hold the pointer's input up.
  static constexpr int64_t InputReadNs = 1'000'000;
  void Upload(const uint8_t* picture, const std::function<void()>& between = {});
  // Draws the texture to the window and shows it.
  void Render();
  // Something outside the picture asks for it to be drawn again (exposed, resized).
  bool NeedsRepaint() const { return repaint_; }

  void Handle(const SDL_Event& e);
  // The message to show over the picture now ("" none).
  void SetMessage(const std::string& text);
  // The program moved the cursor to picture pixel (x, y): the host pointer
  // follows while the window has focus and the pointer is inside it.
  void MoveHostPointer(int x, int y);

 private:
  bool Relayout();
  bool RelayoutScaledHere();
  bool RelayoutSurface();
  void ChooseFormat();
  void MapColours(Uint32 format);
  void RenderSurface();
  void Motion(int wx, int wy, bool touch);
  void PassPointerKey(const SDL_KeyboardEvent& k, bool down);
  void ToggleFullScreen();
  void HideHostPointer(bool hide);
  void MakeDeferredWarp();
  bool StillBeforeDeferredWarp();
  bool PointerStayedForWarp() const;  // the desktop pointer is where it was when the warp was deferred
  void PointerBackAfterFullScreen();
  void WarpToPicturePixel(int x, int y);
  // The overlay (picture_window_overlay.cpp).
  bool HelpTakesKey(const SDL_KeyboardEvent& k);
  void OverlayChanged();
  void PrepareOverlay();
  void OverlayOnRenderer();
  void OverlayOnSurface();
  void DropOverlay();

  WindowInputSink& sink_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* picture_ = nullptr;  // 640 × 350, streaming; the rectangle's size when scaled here
  SDL_Texture* scaled_ = nullptr;   // 640·kx × 350·ky render target; null: straight from picture_
  // The window surface's path: the sharp scale done here, straight into the
  // surface (through `staging_` when the surface's pixels are not 8 bits a
  // channel), and only the changed rows sent to the window system.
  bool surfacePath_ = false;
  SDL_Surface* surface_ = nullptr;  // the window's; null until laid out, and when SDL cannot make it
  SDL_Surface* staging_ = nullptr;  // the rectangle's size, ARGB8888, blitted into surface_
  std::vector<SDL_Rect> dirty_;     // surface rectangles changed since the last present
  // The software renderer's path (a user who names that render driver):
  // the sharp scale done here, into a texture of the final size, which is
  // then copied as it is.
  bool scaleHere_ = false;
  SharpScaler scaler_;
  std::vector<SharpScaler::Area> areas_;  // output areas to scale again
  int pictureW_ = 0, pictureH_ = 0;       // picture_'s size, pixels
  uint8_t last_[PicturePixels] = {};      // the picture last uploaded, scaled again after a resize
  bool lastScaled_ = false;               // the target holds last_ scaled: only changed rows need scaling
  Uint32 windowId_ = 0;
  std::string title_ = "Velmor";
  const char* rendererName_ = "";
  Uint32 format_ = SDL_PIXELFORMAT_ARGB8888;
  uint32_t colours_[16] = {};
  bool targets_ = false;  // the renderer can draw into textures
  bool wayland_ = false;  // warps are refused there
  PictureRect rect_;      // output pixels
  bool bars_ = true;      // the rectangle leaves black bars in the output
  Prescale prescale_;
  double outPerWinX_ = 1, outPerWinY_ = 1;  // HiDPI: output pixels per window unit
  bool repaint_ = true;
  bool pointerHidden_ = false;
  struct {
    bool pending = false;
    int x = 0, y = 0;     // window units
    int64_t untilNs = 0;  // motion before the warp's own is ignored until then
  } warp_;
  int pointerX_ = PictureWidth / 2, pointerY_ = PictureHeight / 2;  // the pointer's last picture pixel
  int64_t refitUntilNs_ = 0;  // after a full-screen toggle: the window's new place takes the pointer along
  // The overlay: what it shows, and that painted for the present layout.
  OverlayPainter painter_;
  HelpCapture help_;
  std::string message_;
  OverlayImage overlay_;
  bool overlayStale_ = false;              // paint it again before it is next drawn
  SDL_Texture* overlayTexture_ = nullptr;  // renderer paths
  bool overlayOnSurface_ = false;          // surface path: the box is in the surface, over the picture
  struct {
    bool wanted = false;  // a warp asked before the window had its focus
    int x = 0, y = 0;     // picture pixels
    int gx = 0, gy = 0;   // where the pointer was then, desktop units
  } deferred_;
};
