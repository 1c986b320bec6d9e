// The browser host: the 640 × 350 picture on the page's canvas, the
// browser's pointer (mouse, pen or touch) feeding the mouse driver, the
// speaker on the page's audio context, the text console in the page, and
// the program's polling loops and delays suspended (ASYNCIFY) whenever the
// browser must have its turn: once a display refresh while drawing, and
// until input comes in an idle polling loop or a delay.
#pragma once

// Powers the machine on with the browser host behind it.
void UseWebHost();
