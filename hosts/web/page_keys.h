// The page's keys as the pointer's (hosts/common/key_pointer.h): each key by
// the DOM's keyCode the page forwards, the modifiers from a record's flags,
// and the table the page is given of the presses that are the module's.
#pragma once
#include <cstdint>

#include "hosts/common/key_pointer.h"

PointerKey PointerKeyOfDomCode(int32_t keyCode);  // PointerKey::None for a key not the pointer's
uint8_t PointerKeyModsOfFlags(int32_t keyFlags);  // PagePointer::keyFlags (page.h)
// Tells the page which key presses on the stage the pointer takes (PageKeysTaken).
void TellPageThePointerKeys();
