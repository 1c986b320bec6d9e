// The picture's window: opening at the start-up size, the presentation
// pipeline, and the host pointer turned into picture pixels.
#include "hosts/sdl/sdl_window.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "hosts/common/palette_pixels.h"
#include "hosts/sdl/managed_full_screen.h"
#include "hosts/sdl/monotonic.h"
#include "hosts/sdl/picture_renderer.h"
#include "hosts/sdl/window_identity.h"
#include "hosts/sdl/window_keys.h"
#include "hosts/sdl/window_placement.h"
#include "hosts/sdl/window_title.h"
#include "machine/picture.h"

namespace {

constexpr int64_t WarpSettleNs = 100'000'000;  // a warp's own motion arrives within this
constexpr int64_t RefitNs = 1'000'000'000;     // a full-screen toggle's resizes and moves come within this

bool IsPacked32(Uint32 f) {
  return !SDL_ISPIXELFORMAT_FOURCC(f) && SDL_BITSPERPIXEL(f) == 32 && SDL_PIXELTYPE(f) == SDL_PIXELTYPE_PACKED32;
}

bool Is8888(Uint32 f) { return IsPacked32(f) && SDL_PIXELLAYOUT(f) == SDL_PACKEDLAYOUT_8888; }

}  // namespace

bool PictureWindow::Open() {
  if (window_ != nullptr) return true;
  SDL_Rect usable{0, 0, 640, 480};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) {
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) == 0) usable = SDL_Rect{0, 0, mode.w, mode.h};
  }
  const int s = StartScale(usable.w, usable.h);
  // Hidden until the renderer is attached: attaching an OpenGL renderer
  // re-creates the window system's window, which nobody should see.
  window_ = SDL_CreateWindow("Velmor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 640 * s, 480 * s,
                             SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN);
  if (window_ == nullptr) return false;
  SDL_SetWindowMinimumSize(window_, 320, 240);
  // Some window systems have no surface without a renderer behind it
  // (Wayland in SDL 2): a renderer it is, then.
  surfacePath_ = UseWindowSurface(window_) && SDL_GetWindowSurface(window_) != nullptr;
  if (surfacePath_) {
    rendererName_ = "window surface";
  } else {
    renderer_ = CreatePictureRenderer(window_);  // OpenGL where a GPU renders it
    if (renderer_ == nullptr) {
      SDL_DestroyWindow(window_);
      window_ = nullptr;
      return false;
    }
  }
  const char* driver = SDL_GetCurrentVideoDriver();
  wayland_ = driver != nullptr && std::strcmp(driver, "wayland") == 0;
  windowId_ = SDL_GetWindowID(window_);  // after the renderer: attaching it may re-create the window
  if (!surfacePath_) ChooseFormat();
  if (!Relayout()) {
    Close();
    return false;
  }
  LetWindowManagerPlace(window_);
  SetWindowIcon(window_);
  SetWindowTitleUtf8(window_, title_);  // made as "Velmor": ASCII passes SDL's conversion on X11
  SDL_ShowWindow(window_);
  Relayout();  // the output size as shown
  // Black at once, through the whole pipeline: its first use is slow on some
  // renderers, and better paid here than on the first picture.
  static const uint8_t black[PictureWidth * PictureHeight] = {};
  Upload(black);
  Render();
  repaint_ = true;
  return true;
}

void PictureWindow::Close() {
  if (window_ == nullptr) return;
  if (pointerHidden_) SDL_ShowCursor(SDL_ENABLE);
  pointerHidden_ = false;
  DropOverlay();
  if (scaled_ != nullptr) SDL_DestroyTexture(scaled_);
  if (picture_ != nullptr) SDL_DestroyTexture(picture_);
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  if (staging_ != nullptr) SDL_FreeSurface(staging_);
  SDL_DestroyWindow(window_);  // and its surface
  scaled_ = picture_ = nullptr;
  renderer_ = nullptr;
  surface_ = staging_ = nullptr;
  surfacePath_ = false;
  dirty_.clear();
  rendererName_ = "";
  window_ = nullptr;
  warp_.pending = false;
  deferred_.wanted = false;
}

void PictureWindow::SetTitle(const std::string& title) {
  title_ = title;
  if (window_ != nullptr) SetWindowTitleUtf8(window_, title_);
}

void PictureWindow::ChooseFormat() {
  SDL_RendererInfo info{};
  format_ = SDL_PIXELFORMAT_ARGB8888;
  if (SDL_GetRendererInfo(renderer_, &info) == 0) {
    rendererName_ = info.name;
    targets_ = (info.flags & SDL_RENDERER_TARGETTEXTURE) != 0;
    for (Uint32 i = 0; i < info.num_texture_formats; ++i)
      if (IsPacked32(info.texture_formats[i])) {
        format_ = info.texture_formats[i];
        break;
      }
  }
  MapColours(format_);
  // The software renderer stretches linearly at twice the cost of scaling here.
  scaleHere_ = std::strcmp(rendererName_, "software") == 0 && Is8888(format_);
}

void PictureWindow::MapColours(Uint32 format) {
  SDL_PixelFormat* pf = SDL_AllocFormat(format);
  for (int c = 0; c < 16; ++c) {
    const uint32_t rgb = Palette[c];
    colours_[c] = pf != nullptr ? SDL_MapRGB(pf, (rgb >> 16) & 255, (rgb >> 8) & 255, rgb & 255) : ColourPixel(c);
  }
  if (pf != nullptr) SDL_FreeFormat(pf);
}

bool PictureWindow::Relayout() {
  overlayStale_ = true;  // painted again for the new rectangle
  if (surfacePath_) return RelayoutSurface();
  int ow = 0, oh = 0, ww = 0, wh = 0;
  SDL_GetRendererOutputSize(renderer_, &ow, &oh);
  SDL_GetWindowSize(window_, &ww, &wh);
  if (ow <= 0 || oh <= 0) SDL_GetWindowSize(window_, &ow, &oh);
  outPerWinX_ = ww > 0 ? static_cast<double>(ow) / ww : 1.0;
  outPerWinY_ = wh > 0 ? static_cast<double>(oh) / wh : 1.0;
  rect_ = FitPicture(ow, oh);
  bars_ = rect_.w != ow || rect_.h != oh;
  if (scaleHere_) return RelayoutScaledHere();
  if (picture_ == nullptr) {
    picture_ = SDL_CreateTexture(renderer_, format_, SDL_TEXTUREACCESS_STREAMING, PictureWidth, PictureHeight);
    if (picture_ == nullptr) return false;
    SDL_SetTextureScaleMode(picture_, SDL_ScaleModeNearest);
  }
  const Prescale k = PrescaleFor(rect_);
  const bool whole = rect_.w == PictureWidth * k.kx && rect_.h == PictureHeight * k.ky;  // nearest is exact
  if (scaled_ != nullptr && (whole || k.kx != prescale_.kx || k.ky != prescale_.ky)) {
    SDL_DestroyTexture(scaled_);
    scaled_ = nullptr;
  }
  prescale_ = k;
  if (scaled_ == nullptr && targets_ && !whole) {
    scaled_ =
        SDL_CreateTexture(renderer_, format_, SDL_TEXTUREACCESS_TARGET, PictureWidth * k.kx, PictureHeight * k.ky);
    if (scaled_ != nullptr) SDL_SetTextureScaleMode(scaled_, SDL_ScaleModeLinear);
  }
  repaint_ = true;
  return true;
}

bool PictureWindow::RelayoutScaledHere() {
  if (picture_ != nullptr && (pictureW_ != rect_.w || pictureH_ != rect_.h)) {
    SDL_DestroyTexture(picture_);
    picture_ = nullptr;
  }
  repaint_ = true;
  if (picture_ != nullptr) return true;
  picture_ = SDL_CreateTexture(renderer_, format_, SDL_TEXTUREACCESS_STREAMING, rect_.w, rect_.h);
  if (picture_ == nullptr) return false;
  SDL_SetTextureBlendMode(picture_, SDL_BLENDMODE_NONE);  // copied as it is, opaque
  pictureW_ = rect_.w;
  pictureH_ = rect_.h;
  scaler_.Configure(rect_.w, rect_.h, PrescaleFor(rect_), colours_);
  lastScaled_ = false;
  Upload(last_);  // the new texture holds the picture at once
  return true;
}

// The surface is made anew for a new size (the old one is gone then): it is
// filled black and the whole picture scaled into it.
bool PictureWindow::RelayoutSurface() {
  surface_ = SDL_GetWindowSurface(window_);
  repaint_ = true;
  dirty_.clear();
  if (surface_ == nullptr) return false;
  int ww = 0, wh = 0;
  SDL_GetWindowSize(window_, &ww, &wh);
  outPerWinX_ = ww > 0 ? static_cast<double>(surface_->w) / ww : 1.0;
  outPerWinY_ = wh > 0 ? static_cast<double>(surface_->h) / wh : 1.0;
  rect_ = FitPicture(surface_->w, surface_->h);
  bars_ = rect_.w != surface_->w || rect_.h != surface_->h;
  const bool direct = Is8888(surface_->format->format);
  format_ = direct ? surface_->format->format : Uint32{SDL_PIXELFORMAT_ARGB8888};
  MapColours(format_);
  if (staging_ != nullptr && (direct || staging_->w != rect_.w || staging_->h != rect_.h)) {
    SDL_FreeSurface(staging_);
    staging_ = nullptr;
  }
  if (!direct && staging_ == nullptr) {
    staging_ = SDL_CreateRGBSurfaceWithFormat(0, rect_.w, rect_.h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (staging_ == nullptr) {
      surface_ = nullptr;
      return false;
    }
    SDL_SetSurfaceBlendMode(staging_, SDL_BLENDMODE_NONE);
  }
  SDL_FillRect(surface_, nullptr, SDL_MapRGB(surface_->format, 0, 0, 0));
  overlayOnSurface_ = false;
  scaler_.Configure(rect_.w, rect_.h, PrescaleFor(rect_), colours_);
  lastScaled_ = false;
  Upload(last_);
  dirty_.clear();  // the whole surface goes out
  return true;
}

void PictureWindow::Upload(const uint8_t* picture, const std::function<void()>& between) {
  if (window_ == nullptr) return;
  constexpr int BandRows = 16;  // output rows between two looks at the clock
  int64_t lastLookNs = MonotonicNs();
  const auto maybeBetween = [&] {
    if (!between) return;
    const int64_t now = MonotonicNs();
    if (now - lastLookNs < InputReadNs) return;
    between();
    lastLookNs = MonotonicNs();
  };
  void* pixels = nullptr;
  int pitch = 0;
  if (surfacePath_ || scaleHere_) {
    // Only the output areas that changed picture pixels reach are scaled
    // again (a paced drawing changes a few scattered dots a frame); the
    // target holds the rest as it was.
    if (surfacePath_ && surface_ == nullptr) return;
    if (!lastScaled_)
      areas_.assign(1, scaler_.Whole());
    else
      scaler_.ChangedAreas(last_, picture, areas_);
    if (areas_.empty()) return;
    if (picture != last_) std::memcpy(last_, picture, sizeof last_);
    uint8_t* origin = nullptr;  // the rectangle's output pixel (0, 0)
    if (staging_ != nullptr) {
      origin = static_cast<uint8_t*>(staging_->pixels);
      pitch = staging_->pitch;
    } else if (surfacePath_) {
      pitch = surface_->pitch;
      origin = static_cast<uint8_t*>(surface_->pixels) + static_cast<ptrdiff_t>(rect_.y) * pitch + rect_.x * 4;
    } else {
      const int y0 = areas_.front().top;
      const SDL_Rect rows{0, y0, pictureW_, areas_.back().bottom - y0 + 1};
      if (SDL_LockTexture(picture_, &rows, &pixels, &pitch) != 0) return;
      origin = static_cast<uint8_t*>(pixels) - static_cast<ptrdiff_t>(y0) * pitch;
    }
    bool first = true;
    for (const SharpScaler::Area& a : areas_) {
      for (int y = a.top; y <= a.bottom; y += BandRows) {
        scaler_.ScaleArea(picture, origin, pitch, a, y, std::min(y + BandRows, a.bottom + 1), first);
        first = false;
        maybeBetween();
      }
      if (!surfacePath_) continue;
      SDL_Rect out{rect_.x + a.left, rect_.y + a.top, a.right - a.left + 1, a.bottom - a.top + 1};
      if (staging_ != nullptr) {
        SDL_Rect from{a.left, a.top, out.w, out.h};
        SDL_BlitSurface(staging_, &from, surface_, &out);
      }
      dirty_.push_back(out);
    }
    if (!surfacePath_) SDL_UnlockTexture(picture_);
    lastScaled_ = true;
    return;
  }
  if (SDL_LockTexture(picture_, nullptr, &pixels, &pitch) == 0) {
    for (int y = 0; y < PictureHeight; ++y) {
      auto* out = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels) + static_cast<ptrdiff_t>(y) * pitch);
      const uint8_t* in = picture + y * PictureWidth;
      for (int x = 0; x < PictureWidth; ++x) out[x] = colours_[in[x] & 15];
      if (y % BandRows == BandRows - 1) maybeBetween();
    }
    SDL_UnlockTexture(picture_);
  }
}

void PictureWindow::Render() {
  if (window_ == nullptr) return;
  if (surfacePath_) return RenderSurface();
  PrepareOverlay();
  repaint_ = false;
  SDL_Texture* source = picture_;
  if (scaled_ != nullptr && SDL_SetRenderTarget(renderer_, scaled_) == 0) {
    SDL_RenderCopy(renderer_, picture_, nullptr, nullptr);
    SDL_SetRenderTarget(renderer_, nullptr);
    source = scaled_;
  }
  if (bars_ || !scaleHere_) {  // scaled here, the picture covers whatever it does not leave to the bars
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
  }
  const SDL_Rect dest{rect_.x, rect_.y, rect_.w, rect_.h};
  SDL_RenderCopy(renderer_, source, nullptr, &dest);
  OverlayOnRenderer();
  SDL_RenderPresent(renderer_);
}

// The changed areas alone, or the whole surface after a new layout or an
// exposure; many scattered areas go as the one rectangle around them.
void PictureWindow::RenderSurface() {
  constexpr size_t MostRects = 32;
  OverlayOnSurface();
  if (surface_ != nullptr) {
    if (repaint_) {
      SDL_UpdateWindowSurface(window_);
    } else if (dirty_.size() > MostRects) {
      int left = surface_->w, top = surface_->h, right = 0, bottom = 0;
      for (const SDL_Rect& r : dirty_) {
        left = std::min(left, r.x), top = std::min(top, r.y);
        right = std::max(right, r.x + r.w), bottom = std::max(bottom, r.y + r.h);
      }
      const SDL_Rect around{left, top, right - left, bottom - top};
      SDL_UpdateWindowSurfaceRects(window_, &around, 1);
    } else if (!dirty_.empty()) {
      SDL_UpdateWindowSurfaceRects(window_, dirty_.data(), static_cast<int>(dirty_.size()));
    }
  }
  repaint_ = false;
  dirty_.clear();
}

void PictureWindow::Handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT: sink_.CloseAsked(); break;
    case SDL_WINDOWEVENT:
      if (e.window.windowID != windowId_ || window_ == nullptr) break;
      switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE: sink_.CloseAsked(); break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          Relayout();
          PointerBackAfterFullScreen();
          break;
        case SDL_WINDOWEVENT_MOVED: PointerBackAfterFullScreen(); break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED: repaint_ = true; break;
        case SDL_WINDOWEVENT_LEAVE: warp_.pending = false; break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_ENTER: MakeDeferredWarp(); break;
        default: break;
      }
      break;
    case SDL_KEYDOWN:
      if (e.key.windowID != windowId_) break;
      sink_.KeyPressed();  // any key: a resting figure wakes
      if (HelpTakesKey(e.key)) break;
      // The program reads no keyboard: a key is the window's own, or one that drives the pointer.
      switch (WindowKeyOf(e.key)) {
        case WindowKey::FullScreen: ToggleFullScreen(); break;
        case WindowKey::Slower: sink_.PaceAsked(-1); break;
        case WindowKey::Faster: sink_.PaceAsked(+1); break;
        case WindowKey::SavePicture: sink_.SaveAsked(); break;
        case WindowKey::Record: sink_.RecordAsked(); break;
        case WindowKey::Pause: sink_.HoldAsked(false); break;
        case WindowKey::Step: sink_.HoldAsked(true); break;
        case WindowKey::CopyPoints: sink_.CopyAsked(); break;
        case WindowKey::Help:
          help_.Open();
          OverlayChanged();
          break;
        case WindowKey::None: PassPointerKey(e.key, true); break;
      }
      break;
    case SDL_KEYUP: PassPointerKey(e.key, false); break;  // also the releases SDL makes when the focus goes
    case SDL_MOUSEMOTION:
      if (e.motion.windowID == windowId_) Motion(e.motion.x, e.motion.y, e.motion.which == SDL_TOUCH_MOUSEID);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      const bool touch = e.button.which == SDL_TOUCH_MOUSEID;  // a finger, passed on as the left button
      const bool down = e.type == SDL_MOUSEBUTTONDOWN;
      if (e.button.windowID == windowId_) Motion(e.button.x, e.button.y, touch);
      const uint16_t bit = e.button.button == SDL_BUTTON_LEFT ? 1 : e.button.button == SDL_BUTTON_RIGHT ? 2 : 4;
      if (help_.TakeButton(bit, down)) {  // the click that closes the help is the help's alone
        OverlayChanged();
        break;
      }
      switch (e.button.button) {
        case SDL_BUTTON_LEFT: sink_.ButtonChanged(1, down, touch); break;
        case SDL_BUTTON_RIGHT: sink_.ButtonChanged(2, down, touch); break;
        case SDL_BUTTON_MIDDLE: sink_.ButtonChanged(4, down, touch); break;
        default: break;
      }
      break;
    }
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      if (window_ == nullptr) break;
      if (scaled_ != nullptr) SDL_DestroyTexture(scaled_);
      scaled_ = nullptr;
      if (e.type == SDL_RENDER_DEVICE_RESET && picture_ != nullptr) {
        SDL_DestroyTexture(picture_);
        picture_ = nullptr;
        sink_.PictureLost();
      }
      Relayout();
      break;
    default: break;
  }
}

// Desktop full screen: the window covers the display at the desktop's mode;
// the size change that follows lays the picture out again (4:3, centred, the
// bars black), exactly as any resize does. The toggle follows the state the
// window is shown in, not its size: a tiling window manager's only window
// fills the display and is still no full screen.
void PictureWindow::ToggleFullScreen() {
  if (window_ == nullptr) return;
  const bool flagged = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
  const bool full = ManagedFullScreen(window_).value_or(flagged);
  // The window manager changed the state on its own (SDL 2 on X11 does not
  // notice): SDL takes the state as shown first, or it would not change it.
  if (flagged != full) SDL_SetWindowFullscreen(window_, full ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  warp_.pending = false;
  Relayout();
  // The pointer keeps its place on the desktop while the picture moves and
  // changes size under it: it is put back on the cursor's picture pixel,
  // inside the window, once the window has its new size and place.
  refitUntilNs_ = MonotonicNs() + RefitNs;
  PointerBackAfterFullScreen();
}

void PictureWindow::PointerBackAfterFullScreen() {
  if (window_ == nullptr || wayland_ || MonotonicNs() > refitUntilNs_) return;
  if ((SDL_GetWindowFlags(window_) & SDL_WINDOW_INPUT_FOCUS) == 0) return;  // the user went elsewhere
  WarpToPicturePixel(std::clamp(pointerX_, 0, PictureWidth - 1), std::clamp(pointerY_, 0, PictureHeight - 1));
}

// The desktop pointer onto picture pixel (x, y); the motion queued before
// the warp's own is then ignored (Motion).
void PictureWindow::WarpToPicturePixel(int x, int y) {
  double ox = 0, oy = 0;
  PictureToOutput(rect_, x, y, ox, oy);
  const int wx = static_cast<int>(std::floor(ox / outPerWinX_)), wy = static_cast<int>(std::floor(oy / outPerWinY_));
  SDL_WarpMouseInWindow(window_, wx, wy);
  warp_.pending = true;
  warp_.x = wx;
  warp_.y = wy;
  warp_.untilNs = MonotonicNs() + WarpSettleNs;
}

void PictureWindow::PassPointerKey(const SDL_KeyboardEvent& k, bool down) {
  const PointerKey key = PointerKeyOf(k);
  if (key != PointerKey::None) sink_.KeyChanged(key, down, k.repeat != 0, PointerKeyMods(k));
}

void PictureWindow::Motion(int wx, int wy, bool touch) {
  if (window_ == nullptr) return;
  if (warp_.pending) {
    // Motion queued before the warp still shows the old place; the warp's own
    // motion ends the wait.
    if (std::abs(wx - warp_.x) <= 1 && std::abs(wy - warp_.y) <= 1) {
      warp_.pending = false;
      return;
    }
    if (MonotonicNs() < warp_.untilNs) return;
    warp_.pending = false;
  }
  int px = 0, py = 0;
  // An event names a window pixel: its centre is what the pointer points at.
  OutputToPicture(rect_, (wx + 0.5) * outPerWinX_, (wy + 0.5) * outPerWinY_, px, py);
  if (!StillBeforeDeferredWarp()) {
    sink_.PointerAt(px, py, touch);
    pointerX_ = px;
    pointerY_ = py;
  }
  HideHostPointer(px >= 0 && px < PictureWidth && py >= 0 && py < PictureHeight);
}

// A window just shown under a pointer that has not moved reports the
// pointer's place (entering, taking focus) before the warp to the
// program's cursor, which waits for the focus, is made: that place is not
// the user's, and the cursor stays where the program put it. A pointer
// that moved drops the warp, and its place counts from then on.
bool PictureWindow::StillBeforeDeferredWarp() {
  if (!deferred_.wanted) return false;
  if (PointerStayedForWarp()) return true;
  deferred_.wanted = false;
  return false;
}

bool PictureWindow::PointerStayedForWarp() const {
  int gx = 0, gy = 0;
  SDL_GetGlobalMouseState(&gx, &gy);
  return gx == deferred_.gx && gy == deferred_.gy;
}

void PictureWindow::HideHostPointer(bool hide) {
  if (hide == pointerHidden_) return;
  pointerHidden_ = hide;
  SDL_ShowCursor(hide ? SDL_DISABLE : SDL_ENABLE);
}

void PictureWindow::MakeDeferredWarp() {
  if (!deferred_.wanted) return;
  deferred_.wanted = false;
  if (PointerStayedForWarp()) MoveHostPointer(deferred_.x, deferred_.y);  // may wait again
}

void PictureWindow::MoveHostPointer(int x, int y) {
  if (window_ == nullptr || wayland_) return;
  const Uint32 flags = SDL_GetWindowFlags(window_);
  if ((flags & SDL_WINDOW_INPUT_FOCUS) == 0 || (flags & SDL_WINDOW_MOUSE_FOCUS) == 0) {
    // A window just shown gets its focus a moment later: the warp waits for
    // it, and is dropped if the pointer moves first.
    deferred_.wanted = true;
    deferred_.x = x;
    deferred_.y = y;
    SDL_GetGlobalMouseState(&deferred_.gx, &deferred_.gy);
    return;
  }
  deferred_.wanted = false;
  int cx = 0, cy = 0, px = 0, py = 0;
  SDL_GetMouseState(&cx, &cy);
  OutputToPicture(rect_, (cx + 0.5) * outPerWinX_, (cy + 0.5) * outPerWinY_, px, py);
  pointerX_ = x;
  pointerY_ = y;
  if (px == x && py == y) return;
  WarpToPicturePixel(x, y);
}
