// The pointer's keys by their DOM keyCodes, and the page told of them.
#include "hosts/web/page_keys.h"

#include "hosts/web/page.h"

namespace {

struct DomKey {
  int32_t keyCode;
  PointerKey key;
};
// Enter is also the keypad's Enter; ContextMenu is the Menu key.
constexpr DomKey DomKeys[] = {
    {37, PointerKey::Left},  {39, PointerKey::Right}, {38, PointerKey::Up},       {40, PointerKey::Down},
    {13, PointerKey::Enter}, {32, PointerKey::Space}, {8, PointerKey::Backspace}, {93, PointerKey::Menu},
};
constexpr int DomKeyCount = sizeof DomKeys / sizeof DomKeys[0];

}  // namespace

PointerKey PointerKeyOfDomCode(int32_t keyCode) {
  for (const DomKey& k : DomKeys)
    if (k.keyCode == keyCode) return k.key;
  return PointerKey::None;
}

uint8_t PointerKeyModsOfFlags(int32_t keyFlags) { return static_cast<uint8_t>((keyFlags >> PageKeyModsShift) & 15); }

void TellPageThePointerKeys() {
  int32_t pairs[2 * DomKeyCount];
  for (int i = 0; i < DomKeyCount; ++i) {
    int32_t mask = 0;
    for (int mods = 0; mods < 16; ++mods)
      if (PointerTakesKey(DomKeys[i].key, static_cast<uint8_t>(mods))) mask |= 1 << mods;
    pairs[2 * i] = DomKeys[i].keyCode;
    pairs[2 * i + 1] = mask;
  }
  PageKeysTaken(pairs, DomKeyCount);
}
