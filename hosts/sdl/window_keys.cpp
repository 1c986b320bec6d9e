// Which window key a key press is, and which of the pointer's keys.
#include "hosts/sdl/window_keys.h"

WindowKey WindowKeyOf(const SDL_KeyboardEvent& k) {
  // A held key repeats (about 30 times a second after half a second); none
  // of these acts on a repeat. A held F11 would flicker, a held Ctrl+S would
  // write a file each time, and a held `-` would be at the slowest pace
  // before the title could be read. One press is one step: three presses of
  // `-` from full give 10 000 dots/s, however long each is held.
  if (k.repeat != 0) return WindowKey::None;
  const SDL_Keycode key = k.keysym.sym;
  const Uint16 mod = k.keysym.mod;
  if (key == SDLK_F11) return WindowKey::FullScreen;
  if ((key == SDLK_RETURN || key == SDLK_KP_ENTER) && (mod & KMOD_ALT) != 0) return WindowKey::FullScreen;
  // Ctrl or Alt with a pace key is some other command (the desktop's zoom,
  // say): left alone. Shift is part of typing `+` on many layouts.
  if ((mod & (KMOD_CTRL | KMOD_ALT | KMOD_GUI)) == 0) {
    if (key == SDLK_MINUS || key == SDLK_KP_MINUS) return WindowKey::Slower;
    if (key == SDLK_PLUS || key == SDLK_EQUALS || key == SDLK_KP_PLUS) return WindowKey::Faster;
    if (key == SDLK_p) return WindowKey::Pause;
    if (key == SDLK_PERIOD || key == SDLK_KP_PERIOD) return WindowKey::Step;
  }
  // `?` is Shift with `/` on many layouts; SDL names the key by its
  // unshifted symbol.
  if ((mod & (KMOD_CTRL | KMOD_ALT | KMOD_GUI)) == 0 &&
      (key == SDLK_F1 || key == SDLK_QUESTION || (key == SDLK_SLASH && (mod & KMOD_SHIFT) != 0)))
    return WindowKey::Help;
  if (key == SDLK_s && (mod & KMOD_CTRL) != 0 && (mod & (KMOD_ALT | KMOD_GUI)) == 0) return WindowKey::SavePicture;
  if (key == SDLK_r && (mod & KMOD_CTRL) != 0 && (mod & (KMOD_ALT | KMOD_GUI)) == 0) return WindowKey::Record;
  if (key == SDLK_c && (mod & KMOD_CTRL) != 0 && (mod & (KMOD_ALT | KMOD_GUI)) == 0) return WindowKey::CopyPoints;
  return WindowKey::None;
}

PointerKey PointerKeyOf(const SDL_KeyboardEvent& k) {
  switch (k.keysym.sym) {
    case SDLK_LEFT: return PointerKey::Left;
    case SDLK_RIGHT: return PointerKey::Right;
    case SDLK_UP: return PointerKey::Up;
    case SDLK_DOWN: return PointerKey::Down;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return PointerKey::Enter;
    case SDLK_SPACE: return PointerKey::Space;
    case SDLK_BACKSPACE: return PointerKey::Backspace;
    case SDLK_APPLICATION: return PointerKey::Menu;
    default: return PointerKey::None;
  }
}

uint8_t PointerKeyMods(const SDL_KeyboardEvent& k) {
  const Uint16 mod = k.keysym.mod;
  return static_cast<uint8_t>(((mod & KMOD_SHIFT) != 0 ? KeyShift : 0) | ((mod & KMOD_CTRL) != 0 ? KeyCtrl : 0) |
                              ((mod & KMOD_ALT) != 0 ? KeyAlt : 0) | ((mod & KMOD_GUI) != 0 ? KeySuper : 0));
}
