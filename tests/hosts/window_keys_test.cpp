// The window's own keys and its title: which key press is which command
// (keys as SDL reports them, modifiers and repeats included), and the title
// for every pace the machine steps through.
#include "hosts/sdl/window_keys.h"

#include <gtest/gtest.h>

#include <string>

#include "hosts/sdl/pace_title.h"

namespace {

TEST(PaceTitle, SaysEveryPaceButFull) {
  const struct {
    uint32_t pace;
    const char* title;
  } cases[] = {
      {0, "Velmor"},
      {1'000'000, "Velmor \u2014 1 000 000 dots/s"},
      {100'000, "Velmor \u2014 100 000 dots/s"},
      {10'000, "Velmor \u2014 10 000 dots/s"},
      {1'000, "Velmor \u2014 1 000 dots/s"},
      {999, "Velmor \u2014 999 dots/s"},  // groups of three from the right, none left empty
      {12'345, "Velmor \u2014 12 345 dots/s"},
      {4'294'967'295u, "Velmor \u2014 4 294 967 295 dots/s"},
  };
  for (const auto& c : cases) EXPECT_EQ(PaceTitle(c.pace), c.title) << c.pace;
  EXPECT_EQ(PaceTitle(1, false), "Velmor \u2014 1 dots/s");
  EXPECT_EQ(PaceTitle(0, true), "Velmor \u2014 paused") << "paused whatever the pace";
  EXPECT_EQ(PaceTitle(100, true), "Velmor \u2014 paused");
}

TEST(PaceTitle, DashIsTheEmDashInUtf8) { EXPECT_EQ(PaceTitle(1000).substr(6, 5), std::string(" \xE2\x80\x94 ")); }

SDL_KeyboardEvent Key(SDL_Keycode sym, Uint16 mod = KMOD_NONE, Uint8 repeat = 0) {
  SDL_KeyboardEvent k{};
  k.type = SDL_KEYDOWN;
  k.state = SDL_PRESSED;
  k.repeat = repeat;
  k.keysym.sym = sym;
  k.keysym.mod = mod;
  return k;
}

TEST(WindowKeys, EachKeyItsCommand) {
  const struct {
    const char* what;
    SDL_KeyboardEvent key;
    WindowKey want;
  } cases[] = {
      {"F11", Key(SDLK_F11), WindowKey::FullScreen},
      {"Alt+Enter", Key(SDLK_RETURN, KMOD_LALT), WindowKey::FullScreen},
      {"Alt+keypad Enter", Key(SDLK_KP_ENTER, KMOD_RALT), WindowKey::FullScreen},
      {"Enter alone", Key(SDLK_RETURN), WindowKey::None},
      {"-", Key(SDLK_MINUS), WindowKey::Slower},
      {"keypad -", Key(SDLK_KP_MINUS), WindowKey::Slower},
      {"keypad - with Num Lock", Key(SDLK_KP_MINUS, KMOD_NUM), WindowKey::Slower},
      {"+ (its own key)", Key(SDLK_PLUS), WindowKey::Faster},
      {"=", Key(SDLK_EQUALS), WindowKey::Faster},
      {"Shift+= (+ on a US layout)", Key(SDLK_EQUALS, KMOD_LSHIFT), WindowKey::Faster},
      {"keypad +", Key(SDLK_KP_PLUS), WindowKey::Faster},
      {"- with Caps Lock", Key(SDLK_MINUS, KMOD_CAPS), WindowKey::Slower},
      {"P", Key(SDLK_p), WindowKey::Pause},
      {"Shift+P", Key(SDLK_p, KMOD_LSHIFT), WindowKey::Pause},
      {"Ctrl+P (another command)", Key(SDLK_p, KMOD_LCTRL), WindowKey::None},
      {".", Key(SDLK_PERIOD), WindowKey::Step},
      {"keypad .", Key(SDLK_KP_PERIOD), WindowKey::Step},
      {"held P repeating", Key(SDLK_p, KMOD_NONE, 1), WindowKey::None},
      {"Ctrl+-", Key(SDLK_MINUS, KMOD_LCTRL), WindowKey::None},
      {"Alt+=", Key(SDLK_EQUALS, KMOD_LALT), WindowKey::None},
      {"Super+keypad +", Key(SDLK_KP_PLUS, KMOD_LGUI), WindowKey::None},
      {"Ctrl+S", Key(SDLK_s, KMOD_LCTRL), WindowKey::SavePicture},
      {"right Ctrl+Shift+S", Key(SDLK_s, KMOD_RCTRL | KMOD_LSHIFT), WindowKey::SavePicture},
      {"S alone", Key(SDLK_s), WindowKey::None},
      {"Ctrl+Alt+S", Key(SDLK_s, KMOD_LCTRL | KMOD_LALT), WindowKey::None},
      {"Ctrl+D", Key(SDLK_d, KMOD_LCTRL), WindowKey::None},
      {"Escape", Key(SDLK_ESCAPE), WindowKey::None},
  };
  for (const auto& c : cases) EXPECT_EQ(WindowKeyOf(c.key), c.want) << c.what;
}

TEST(WindowKeys, RepeatsOfAHeldKeyDoNothing) {
  for (const auto& key :
       {Key(SDLK_F11), Key(SDLK_MINUS), Key(SDLK_KP_PLUS), Key(SDLK_s, KMOD_LCTRL), Key(SDLK_RETURN, KMOD_LALT)}) {
    SDL_KeyboardEvent repeat = key;
    repeat.repeat = 1;
    EXPECT_NE(WindowKeyOf(key), WindowKey::None) << key.keysym.sym;
    EXPECT_EQ(WindowKeyOf(repeat), WindowKey::None) << key.keysym.sym;
  }
}

}  // namespace
