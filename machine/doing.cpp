// What the program is doing, from what the machine sees; the host hears each
// change once.
#include "machine/doing.h"

#include "machine/state.h"

using namespace machine;

namespace {

void Become(Doing doing) {
  if (doing == ProgramDoing.now || ProgramDoing.now == Doing::Ended) return;
  ProgramDoing.now = doing;
  CurrentHost().DoingChanged(doing);
}

}  // namespace

void DoingPictureOpened() {
  ProgramDoing.cursorShown = 0;
  ProgramDoing.drewLastTurn = false;
  Become(Doing::Title);
}

void DoingPictureClosed() {
  if (ProgramDoing.now != Doing::Starting) Become(Doing::Ended);
}

void DoingCursorShown() {
  if (Surface.open) ++ProgramDoing.cursorShown;
}

void DoingAtTurn(Activity activity, bool idle) {
  DoingState& d = ProgramDoing;
  const bool drawing = activity == Activity::Drawing;
  const bool chain = drawing && d.drewLastTurn;
  d.drewLastTurn = drawing;
  if (d.now == Doing::Starting) return;                    // no picture yet
  if (d.now == Doing::Title && d.cursorShown < 2) return;  // the title, until a later screen shows the cursor
  if (activity == Activity::Delaying)
    Become(Doing::Choosing);
  else if (chain)
    Become(Doing::Drawing);
  else if (activity == Activity::Polling && idle)
    Become(Doing::Waiting);
}

void DoingEnded() { Become(Doing::Ended); }
