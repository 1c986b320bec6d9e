// Which backend the platform services run on.
#include "platform/host.h"

namespace {
Host* current = nullptr;
}

Host& CurrentHost() { return *current; }
void SetHost(Host* host) { current = host; }
