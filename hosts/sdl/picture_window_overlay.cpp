// The window's overlay: the help's hold on the keys, and the message's or
// the help's box drawn over the shown picture, on both paths. Through a
// renderer the box is a texture copied after the picture each frame; on the
// window's surface it is put over the picture's pixels whenever the picture
// changed under it, and taken off by scaling the picture again, once.
#include <algorithm>

#include "hosts/sdl/sdl_window.h"

bool PictureWindow::HelpTakesKey(const SDL_KeyboardEvent& k) {
  const bool wasOpen = help_.IsOpen();
  if (!help_.TakeKey(k.repeat != 0)) return false;
  if (wasOpen != help_.IsOpen()) OverlayChanged();
  return true;
}

void PictureWindow::SetMessage(const std::string& text) {
  if (text == message_) return;
  message_ = text;
  if (!help_.IsOpen()) OverlayChanged();  // the help covers the message while it is open
}

void PictureWindow::OverlayChanged() {
  overlayStale_ = true;
  repaint_ = true;
}

void PictureWindow::DropOverlay() {
  if (overlayTexture_ != nullptr) SDL_DestroyTexture(overlayTexture_);
  overlayTexture_ = nullptr;
  overlay_ = OverlayImage{};
  overlayOnSurface_ = false;
  overlayStale_ = true;
}

// Paints the box for what is to be shown now, at the present layout, when
// that changed; on the surface the old box is taken off first.
void PictureWindow::PrepareOverlay() {
  if (!overlayStale_ || window_ == nullptr) return;
  overlayStale_ = false;
  if (overlayTexture_ != nullptr) SDL_DestroyTexture(overlayTexture_);
  overlayTexture_ = nullptr;
  if (help_.IsOpen())
    overlay_ = painter_.Help(rect_);
  else if (!message_.empty())
    overlay_ = painter_.Message(message_, rect_);
  else
    overlay_ = OverlayImage{};
  if (surfacePath_) {
    if (overlayOnSurface_ && surface_ != nullptr) {
      lastScaled_ = false;  // the whole picture scaled again: what the box covered comes back
      Upload(last_);
      repaint_ = true;
    }
    overlayOnSurface_ = false;
    return;
  }
  if (overlay_.Empty() || renderer_ == nullptr) return;
  overlayTexture_ =
      SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, overlay_.w, overlay_.h);
  if (overlayTexture_ == nullptr) return;
  SDL_SetTextureBlendMode(overlayTexture_, SDL_BLENDMODE_NONE);
  SDL_SetTextureScaleMode(overlayTexture_, SDL_ScaleModeNearest);  // copied at its own size: pixel for pixel
  SDL_UpdateTexture(overlayTexture_, nullptr, overlay_.argb.data(), overlay_.w * 4);
}

void PictureWindow::OverlayOnRenderer() {
  if (overlayTexture_ == nullptr) return;
  const SDL_Rect at{overlay_.x, overlay_.y, overlay_.w, overlay_.h};
  SDL_RenderCopy(renderer_, overlayTexture_, nullptr, &at);
}

void PictureWindow::OverlayOnSurface() {
  PrepareOverlay();
  if (overlay_.Empty() || surface_ == nullptr) return;
  const SDL_Rect at{overlay_.x, overlay_.y, overlay_.w, overlay_.h};
  const bool covered = std::any_of(dirty_.begin(), dirty_.end(), [&](const SDL_Rect& r) {
    SDL_Rect both;
    return SDL_IntersectRect(&r, &at, &both) == SDL_TRUE;
  });
  if (overlayOnSurface_ && !covered && !repaint_) return;  // still there, whole
  SDL_Surface* box = SDL_CreateRGBSurfaceWithFormatFrom(overlay_.argb.data(), overlay_.w, overlay_.h, 32,
                                                        overlay_.w * 4, SDL_PIXELFORMAT_ARGB8888);
  if (box == nullptr) return;
  SDL_SetSurfaceBlendMode(box, SDL_BLENDMODE_NONE);
  SDL_Rect to = at;
  SDL_BlitSurface(box, nullptr, surface_, &to);
  SDL_FreeSurface(box);
  overlayOnSurface_ = true;
  dirty_.push_back(at);
}
