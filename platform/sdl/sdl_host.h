// The real backend: an SDL2 window showing the 640 × 350 picture, the host
// pointer feeding the mouse driver, the speaker on the audio device and the
// text console on the terminal the program was started from.
#pragma once

// Installs the real backend as the platform's host.
void UseSdlHost();
