// A guard around libxkbcommon's xkb_keymap_key_get_syms_by_level, defined in
// the executable so that SDL's calls reach it first (the dynamic linker binds
// a library's call to the executable's definition) and passed on unchanged to
// the library's own, but for one index.
//
// SDL 2 on Wayland looks a virtual keyboard's keys (one whose keymap names
// no layout: wtype's, a test's) up by their symbols, in the layout the
// compositor last named in a modifiers event. Before the first such event
// that layout is XKB_LAYOUT_INVALID, and the first keyboard event can come
// before it: the keyboard's enter lists the keys already held, when a
// virtual keyboard presses a key before the window has taken its keyboard.
// libxkbcommon 1.5 brings an index that it takes as negative into range as
// count + index % count, which is the count itself, one past the last
// layout, when the index is a multiple of the key's layout count: -1 with
// one layout. It then reads past its table and the display thread dies of
// SIGSEGV. That index is looked up here as layout 0, where the wrap belongs
// (and where the compositor's modifiers event, coming next, puts the state).
// Every other call goes through as it came.
#include <dlfcn.h>
#include <xkbcommon/xkbcommon.h>

#include <cstdint>

namespace {

using SymsByLevel = int (*)(xkb_keymap*, xkb_keycode_t, xkb_layout_index_t, xkb_level_index_t, const xkb_keysym_t**);
using LayoutsForKey = xkb_layout_index_t (*)(xkb_keymap*, xkb_keycode_t);

template <class F>
F Library(const char* name) {  // the next definition after this one: libxkbcommon's
  void* f = dlvsym(RTLD_NEXT, name, "V_0.5.0");
  if (f == nullptr) f = dlsym(RTLD_NEXT, name);
  return reinterpret_cast<F>(f);
}

}  // namespace

extern "C" __attribute__((visibility("default"), used)) int xkb_keymap_key_get_syms_by_level(
    xkb_keymap* keymap, xkb_keycode_t key, xkb_layout_index_t layout, xkb_level_index_t level,
    const xkb_keysym_t** symbols) {
  static const auto lookUp = Library<SymsByLevel>("xkb_keymap_key_get_syms_by_level");
  static const auto layoutsOf = Library<LayoutsForKey>("xkb_keymap_num_layouts_for_key");
  if (lookUp == nullptr) {  // cannot be: whoever calls this has the library loaded
    *symbols = nullptr;
    return 0;
  }
  const int64_t index = static_cast<int32_t>(layout);  // as libxkbcommon takes it
  if (index < 0 && layoutsOf != nullptr) {
    const int64_t count = layoutsOf(keymap, key);
    if (count > 0 && -index % count == 0) layout = 0;
  }
  return lookUp(keymap, key, layout, level, symbols);
}
