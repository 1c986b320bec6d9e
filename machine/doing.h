// What the program is doing (Doing, machine/host.h), told by the machine from
// what it sees, the same for every host: the picture opening and closing, the
// cursor coming onto the screen, the program's delays, and whether it draws
// between its polls. The host hears each change once (Host::DoingChanged):
// - Starting until the picture opens;
// - Title from then on, through the first screen that shows the cursor
//   (its one button), until the cursor comes onto the screen a second time;
// - after that, at each of the host's turns: a delay is Choosing (point
//   selection paces its polls with delays, and shows the points alone
//   before a figure); an idle polling loop is Waiting (a screen waiting for
//   a click); a drawing turn after a drawing turn is Drawing (dots between
//   the polls, turn after turn: a figure grows); a single drawing turn (a
//   screen drawn) changes nothing by itself;
// - Ended once the picture closes after it was open, or the program ends.
#pragma once
#include <cstdint>

#include "machine/host.h"

struct DoingState {
  Doing now = Doing::Starting;
  unsigned cursorShown = 0;   // times the cursor came onto the open picture
  bool drewLastTurn = false;  // the host's last turn was a drawing's
};

void DoingPictureOpened();
void DoingPictureClosed();
void DoingCursorShown();  // the cursor came onto the screen (show count to 0)
// The host's turn of this activity: `idle` for an idle polling loop's (one
// that may wait for input), false for the poll after a delay.
void DoingAtTurn(Activity activity, bool idle);
void DoingEnded();  // the program ends (Halt)
