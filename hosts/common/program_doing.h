// What the program is doing, worked out from the activity of the turns the
// machine gives a host: the window opens on the title screen, which waits
// in idle polls. A screen drawn after idle polls (a click was taken) is the
// main screen, waiting for New or Exit; so are idle polls after anything but
// the title. Delays are point selection's (its pace, its beeps) and the
// points shown alone before the figure. Drawing turns one after another are
// the figure growing. (The page's status line reads the same.)
#pragma once
#include <cstdint>

#include "machine/host.h"

enum class ProgramDoing : uint8_t { Title, Waiting, Choosing, Drawing };

class ProgramDoingTracker {
 public:
  // At the start of each turn: its activity, and whether it is an idle
  // loop's (Polling that may wait).
  void Note(Activity activity, bool idle);
  ProgramDoing Doing() const { return doing_; }
  void Reset() { *this = ProgramDoingTracker{}; }

 private:
  enum class Last : uint8_t { Other, Idle, Drawing } last_ = Last::Other;
  ProgramDoing doing_ = ProgramDoing::Title;
};
