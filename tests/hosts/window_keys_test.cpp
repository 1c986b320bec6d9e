// The window's own keys and its title: which key press is which command
// (keys as SDL reports them, modifiers and repeats included), and the title
// for every pace the machine steps through; the keys that drive the pointer.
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
  // The pace is grouped from its last digit: 12345 splits into 12 and 345, and 999 stays one group
  // with no space before it. Pace 0 means full speed and leaves the bare name. The largest 32-bit
  // value checks the longest text the type can need.
  for (const auto& c : cases) EXPECT_EQ(PaceTitle(c.pace), c.title) << c.pace;
  // One is the only pace here that takes the singular.
  EXPECT_EQ(PaceTitle(1, false), "Velmor \u2014 1 dot/s");
  // Pausing wins over the pace: even full speed, which otherwise adds nothing to the name, gets a
  // suffix.
  EXPECT_EQ(PaceTitle(0, true), "Velmor \u2014 paused") << "paused whatever the pace";
  EXPECT_EQ(PaceTitle(100, true), "Velmor \u2014 paused");
}

TEST(PaceMessage, SaysThePaceAndItsEnds) {
  const struct {
    uint32_t pace;
    bool fastest, slowest;
    const char* message;
  } cases[] = {
      {0, true, false, "Pace: full speed, the fastest"},
      {1'000'000, false, false, "Pace: 1 000 000 dots/s"},
      {10'000, false, false, "Pace: 10 000 dots/s"},
      {1'000, false, true, "Pace: 1 000 dots/s, the slowest"},
  };
  // The ends are passed in as flags and not worked out from the number, so the same pace could be
  // worded with or without its ending.
  for (const auto& c : cases) EXPECT_EQ(PaceMessage(c.pace, c.fastest, c.slowest), c.message) << c.pace;
}

TEST(PaceTitle, DashIsTheEmDashInUtf8) { EXPECT_EQ(PaceTitle(1000).substr(6, 5), std::string(" \xE2\x80\x94 ")); }

// Fills in the key symbol and leaves the scancode at zero, so these tests hold only while the
// mapping goes by symbol, that is, by keyboard layout and not by physical position. The defaults
// give a fresh press without modifiers.
SDL_KeyboardEvent Key(SDL_Keycode sym, Uint16 mod = KMOD_NONE, Uint8 repeat = 0) {
  SDL_KeyboardEvent k{};
  k.type = SDL_KEYDOWN;
  k.state = SDL_PRESSED;
  k.repeat = repeat;
  k.keysym.sym = sym;
  k.keysym.mod = mod;
  return k;
}

// SDL reports the symbol of the unshifted key with Shift as a separate modifier bit, so + on a US
// layout arrives as = with Shift, and ? as / with Shift. Layouts that have such a character on a
// key of its own send its own symbol, hence the two entries for each.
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
      {"Ctrl+R", Key(SDLK_r, KMOD_RCTRL), WindowKey::Record},
      {"R alone", Key(SDLK_r), WindowKey::None},
      {"Ctrl+Alt+R", Key(SDLK_r, KMOD_LCTRL | KMOD_LALT), WindowKey::None},
      {"Ctrl+D", Key(SDLK_d, KMOD_LCTRL), WindowKey::None},
      {"Escape", Key(SDLK_ESCAPE), WindowKey::None},
      {"F1", Key(SDLK_F1), WindowKey::Help},
      {"Shift+/ (? on a US layout)", Key(SDLK_SLASH, KMOD_RSHIFT), WindowKey::Help},
      {"? as its own key", Key(SDLK_QUESTION, KMOD_LSHIFT), WindowKey::Help},
      {"/ alone", Key(SDLK_SLASH), WindowKey::None},
      {"Ctrl+F1 (the desktop's)", Key(SDLK_F1, KMOD_LCTRL), WindowKey::None},
  };
  // Num Lock and Caps Lock are bits in the same modifier field as Ctrl and Alt, so the field can't
  // simply be compared with zero: the locks must leave a command alone, while Ctrl, Alt or Super
  // turns a plain key into another chord.
  for (const auto& c : cases) EXPECT_EQ(WindowKeyOf(c.key), c.want) << c.what;
}

TEST(WindowKeys, RepeatsOfAHeldKeyDoNothing) {
  for (const auto& key : {Key(SDLK_F11), Key(SDLK_MINUS), Key(SDLK_KP_PLUS), Key(SDLK_s, KMOD_LCTRL),
                          Key(SDLK_r, KMOD_LCTRL), Key(SDLK_RETURN, KMOD_LALT)}) {
    SDL_KeyboardEvent repeat = key;
    repeat.repeat = 1;
    // The first press has to be a command; otherwise None for the repeat would prove nothing.
    EXPECT_NE(WindowKeyOf(key), WindowKey::None) << key.keysym.sym;
    // This holds for the pace keys too: holding - makes one step, not a run of them.
    EXPECT_EQ(WindowKeyOf(repeat), WindowKey::None) << key.keysym.sym;
  }
}

// The pointer's keys as the window names them for the shared key map, and
// what the key map makes of each with its modifiers: a window key stays the
// window's (Alt+Enter), a chord is not the pointer's, Shift is.
TEST(WindowKeys, ThePointersKeysAndTheirModifiers) {
  // pointer is the key's name whatever the modifiers, and taken is the decision once they are
  // counted. Alt+Enter is still named Enter but is not taken, which leaves it free to switch full
  // screen.
  const struct {
    const char* what;
    SDL_KeyboardEvent key;
    PointerKey pointer;
    bool taken;
  } cases[] = {
      {"Left", Key(SDLK_LEFT), PointerKey::Left, true},
      {"Right", Key(SDLK_RIGHT), PointerKey::Right, true},
      {"Up", Key(SDLK_UP), PointerKey::Up, true},
      {"Down", Key(SDLK_DOWN), PointerKey::Down, true},
      {"Shift+Down", Key(SDLK_DOWN, KMOD_RSHIFT), PointerKey::Down, true},
      {"Enter", Key(SDLK_RETURN), PointerKey::Enter, true},
      {"the keypad's Enter", Key(SDLK_KP_ENTER), PointerKey::Enter, true},
      {"Space", Key(SDLK_SPACE), PointerKey::Space, true},
      {"Backspace", Key(SDLK_BACKSPACE), PointerKey::Backspace, true},
      {"Menu", Key(SDLK_APPLICATION), PointerKey::Menu, true},
      {"Alt+Enter", Key(SDLK_RETURN, KMOD_LALT), PointerKey::Enter, false},
      {"Ctrl+Left", Key(SDLK_LEFT, KMOD_RCTRL), PointerKey::Left, false},
      {"Super+Space", Key(SDLK_SPACE, KMOD_LGUI), PointerKey::Space, false},
      {"Num Lock on: Enter", Key(SDLK_RETURN, KMOD_NUM), PointerKey::Enter, true},
      {"Escape", Key(SDLK_ESCAPE), PointerKey::None, false},
      {"the keypad's 4", Key(SDLK_KP_4), PointerKey::None, false},
      {"a", Key(SDLK_a), PointerKey::None, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PointerKeyOf(c.key), c.pointer) << c.what;
    // Goes through the same two steps for each key: SDL's symbol and modifier bits are translated
    // into the shared types first, and the key map then decides on those alone. A key without a
    // name is None and must be refused.
    EXPECT_EQ(PointerTakesKey(PointerKeyOf(c.key), PointerKeyMods(c.key)), c.taken) << c.what;
    // A press must not act twice, so whatever the pointer takes may not also be a window command.
    // The reverse is not required: Escape and the letter a belong to neither.
    if (c.taken) {
      EXPECT_EQ(WindowKeyOf(c.key), WindowKey::None) << c.what << " is no window key";
    }
  }
}

}  // namespace
