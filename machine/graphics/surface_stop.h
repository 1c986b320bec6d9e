// The surface's error stop: drawing on a surface that is not open writes
// the surface's own message and ends the process with status 1.
#pragma once

[[noreturn]] void GraphicsNotInitialized();
