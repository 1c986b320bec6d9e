// The program's entry, the one program header a host includes.
#pragma once

// The whole program, from the modules' initialisation to its end.
void VelmorMain();
