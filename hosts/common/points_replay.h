// A figure's points replayed through the pointer, as a person would place
// them, once the user has clicked Go: New pressed in the main screen, each
// point pressed in point selection, then the right button, about a quarter
// second apart, so the program beeps and marks each as it does for a click.
// Every press goes to the machine as the host's own pointer events do
// (MachinePointer), at the cross-hair's hot spot that puts the mark's point
// where the text says. What the program is doing is what the machine tells
// (Host::DoingChanged). Any click or key of the user's stops the replay, and
// the user carries on from there.
#pragma once
#include <cstdint>
#include <vector>

#include "hosts/common/points_text.h"
#include "machine/host.h"

constexpr uint64_t ReplayGapUs = 250'000;  // between two presses
constexpr uint64_t ReplayHoldUs = 50'000;  // each press held this long (under the 200 ms of a held point)
// New in the main screen's strip, picture pixels.
constexpr int ReplayNewX = 511, ReplayNewY = 9;

class PointsReplay {
 public:
  // Waits for the user's Go, then replays `points` (1 to 15).
  void Arm(std::vector<FigurePoint> points);
  bool Waiting() const { return step_ != Done; }  // armed, or replaying
  // In each of the host's turns, with what the program is doing: the pointer
  // events due by nowUs, in order, for MachinePointer.
  void Turn(Doing doing, uint64_t nowUs, std::vector<PointerEvent>& out);
  // The user clicked or pressed a key: the replay ends here.
  void UserActed();
  // When the next event is due (host clock), for a host that caps its wait; 0 for none.
  uint64_t NextUs() const { return step_ == Done || step_ == AwaitGo ? 0 : nextUs_; }

 private:
  enum Step : uint8_t { Done, AwaitGo, AwaitReady, PressNew, AwaitChoosing, PressPoint, PressRight, Finish };
  void Press(int x, int y, uint16_t buttons, std::vector<PointerEvent>& out);
  std::vector<FigurePoint> points_;
  Step step_ = Done;
  size_t next_ = 0;       // the point to press next
  bool holding_ = false;  // a press made, its release due at nextUs_
  uint64_t nextUs_ = 0;
  uint64_t nowUs_ = 0;
  int x_ = 0, y_ = 0;
};
