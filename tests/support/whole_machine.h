// Everything of the machine a test may look into or set: its state (named
// unqualified here, as the tests read it) and every subsystem's operations.
#pragma once
#include "machine/console/console.h"
#include "machine/console/crt.h"
#include "machine/graphics/graph.h"
#include "machine/graphics/registrations.h"
#include "machine/graphics/surface.h"
#include "machine/host.h"
#include "machine/interrupts/far_pointers.h"
#include "machine/interrupts/intr.h"
#include "machine/mousedriver/mouse_driver.h"
#include "machine/mousedriver/mouse_poll.h"
#include "machine/state.h"
#include "machine/turns.h"

using namespace machine;  // NOLINT: the tests read the machine's state by its names
