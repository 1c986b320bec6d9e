// What the program is doing, from its turns' activity.
#include "hosts/common/program_doing.h"

// Infers the state from this turn and the one before: drawing after idling means waiting, drawing
// after drawing means a growing figure, and idling alone does not leave the title.
void ProgramDoingTracker::Note(Activity activity, bool idle) {
  if (activity == Activity::Delaying) {
    doing_ = ProgramDoing::Choosing;
  } else if (activity == Activity::Drawing) {
    if (last_ == Last::Drawing) doing_ = ProgramDoing::Drawing;
    if (last_ == Last::Idle) doing_ = ProgramDoing::Waiting;
  } else if (idle && doing_ != ProgramDoing::Title) {
    doing_ = ProgramDoing::Waiting;
  }
  last_ = activity == Activity::Drawing ? Last::Drawing : idle ? Last::Idle : Last::Other;
}
