// Which backend the platform services run on, and what closing its window does.
// Depends on: platform/host.h, platform/crt.h.
#include "platform/host.h"

#include <cstdlib>

#include "platform/crt.h"

namespace {
Host* current = nullptr;
void (*closeHandler)() = nullptr;
}  // namespace

Host& CurrentHost() { return *current; }
void SetHost(Host* host) { current = host; }

void SetWindowCloseHandler(void (*handler)()) { closeHandler = handler; }

void WindowCloseRequested() {
  if (closeHandler) closeHandler();
  Halt(0);
}
