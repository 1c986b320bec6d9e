// Guards against the X server going away or refusing a request while the
// program runs: Xlib would print and exit() from inside SDL's event pump
// while the program's thread still runs. The process ends at once instead,
// status 1, with the terminal reset. Reached through dlopen, so nothing here
// needs X11's headers and other window systems are untouched.
#pragma once

// Before SDL starts: SDL restores, when it shuts down, the handler it found,
// so that one must already be ours.
void GuardX11Requests();
// Once SDL has connected to an X server: the connection's loss handler too.
void GuardX11Connection();
