// The keymap lookup's guard (hosts/sdl/keymap_layout_guard.cpp), linked into
// this test as into the program: a key's symbols looked up by layout index
// in keymaps of one and of two nameless layouts, as a virtual keyboard
// uploads them. Indexes past the last layout wrap; XKB_LAYOUT_INVALID, which
// SDL asks for before the compositor has named a layout, and the other
// indexes that libxkbcommon 1.5 would take one past the last layout, give
// the first layout's symbols.
#include <gtest/gtest.h>
#include <xkbcommon/xkbcommon.h>

#include <memory>

namespace {

// Keycode 9 with F11 in its first layout and, with two layouts, `a` in its
// second; no file of the system's keyboard data is read.
constexpr const char* OneLayout = R"(xkb_keymap {
  xkb_keycodes { minimum = 8; maximum = 9; <K1> = 9; };
  xkb_types { type "ONE_LEVEL" { modifiers = none; level_name[Level1] = "Any"; }; };
  xkb_compatibility { };
  xkb_symbols { key <K1> { type = "ONE_LEVEL", symbols[Group1] = [ F11 ] }; };
};)";
constexpr const char* TwoLayouts = R"(xkb_keymap {
  xkb_keycodes { minimum = 8; maximum = 9; <K1> = 9; };
  xkb_types { type "ONE_LEVEL" { modifiers = none; level_name[Level1] = "Any"; }; };
  xkb_compatibility { };
  xkb_symbols { key <K1> { type = "ONE_LEVEL", symbols[Group1] = [ F11 ], symbols[Group2] = [ a ] }; };
};)";
constexpr xkb_keycode_t Key = 9;

struct Keymap {
  std::unique_ptr<xkb_context, decltype(&xkb_context_unref)> context{
      xkb_context_new(
          static_cast<xkb_context_flags>(XKB_CONTEXT_NO_DEFAULT_INCLUDES | XKB_CONTEXT_NO_ENVIRONMENT_NAMES)),
      xkb_context_unref};
  std::unique_ptr<xkb_keymap, decltype(&xkb_keymap_unref)> keymap{nullptr, xkb_keymap_unref};

  explicit Keymap(const char* text) {
    keymap.reset(
        xkb_keymap_new_from_string(context.get(), text, XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS));
  }
};

TEST(KeymapLayoutGuard, EveryIndexGivesTheSymbolsOfALayout) {
  Keymap one(OneLayout), two(TwoLayouts);
  ASSERT_NE(one.keymap, nullptr);
  ASSERT_NE(two.keymap, nullptr);
  ASSERT_EQ(xkb_keymap_num_layouts_for_key(one.keymap.get(), Key), 1u);
  ASSERT_EQ(xkb_keymap_num_layouts_for_key(two.keymap.get(), Key), 2u);
  ASSERT_EQ(xkb_keymap_layout_get_name(one.keymap.get(), 0), nullptr);  // nameless, as SDL takes a virtual one
  const struct {
    const Keymap& keymap;
    xkb_layout_index_t layout;
    xkb_keysym_t symbol;
  } cases[] = {
      {one, 0, XKB_KEY_F11},
      {one, 1, XKB_KEY_F11},                   // past the last: wrapped
      {one, XKB_LAYOUT_INVALID, XKB_KEY_F11},  // -1: the guard's case
      {one, 0xFFFFFFFEu, XKB_KEY_F11},         // -2
      {two, 0, XKB_KEY_F11},
      {two, 1, XKB_KEY_a},
      {two, 2, XKB_KEY_F11},
      {two, 3, XKB_KEY_a},
      {two, XKB_LAYOUT_INVALID, XKB_KEY_a},  // -1 wraps to the last by the library itself
      {two, 0xFFFFFFFEu, XKB_KEY_F11},       // -2: the guard's case
      {two, 0xFFFFFFFCu, XKB_KEY_F11},       // -4
  };
  for (const auto& c : cases) {
    const xkb_keysym_t* symbols = nullptr;
    ASSERT_EQ(xkb_keymap_key_get_syms_by_level(c.keymap.keymap.get(), Key, c.layout, 0, &symbols), 1)
        << "layout " << c.layout;
    EXPECT_EQ(symbols[0], c.symbol) << "layout " << c.layout;
  }
}

}  // namespace
