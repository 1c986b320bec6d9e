// The memory a far pointer names, for the services behind the software
// interrupt (the program makes far pointers with Seg and Ofs, intr.h).
#pragma once
#include <cstdint>

const void* FarToPointer(uint16_t segment, uint16_t offset);
