// Guards against the X server going away or refusing a request while the
// program runs: Xlib would print and exit() from inside SDL's event pump
// while the program's thread still runs. The process ends at once instead,
// status 1, with the terminal reset. Reached through dlopen, so nothing here
// needs X11's headers and other window systems are untouched.
#pragma once
#include <cstddef>

// Before SDL starts: SDL restores, when it shuts down, the handler it found,
// so that one must already be ours.
void GuardX11Requests();
// Once SDL has connected to an X server: the connection's loss handler too.
void GuardX11Connection();

// The line said when the X server refuses a request: what that means to a
// user (the window destroyed by another program, the server out of memory,
// or a refusal of another kind) and the request's numbers. Writes it into
// `out` (a line end, then a terminating zero), answers its length.
size_t X11RefusalLine(char* out, size_t size, unsigned request, unsigned minor, unsigned code);
