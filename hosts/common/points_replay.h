// A figure's points replayed through the pointer, as a person would place
// them, once the user has clicked Go: New clicked in the main screen, each
// point clicked in point selection, then the right button, about a quarter
// second apart, so the program beeps and marks each as it does for a click.
// Every click goes to the machine as the host's own pointer events do
// (MachinePointer), at the cross-hair's hot spot that puts the mark's point
// where the text says. A click is its press and its release handed over
// together: the driver keeps a press until a poll has seen it, so the
// program sees it once, however late the host's turns come; and the next
// click waits for a poll after it and then its quarter second from when it
// was handed over, so two never reach one poll. What the program is doing
// is what the machine tells (Host::DoingChanged). Any click or key of the
// user's stops the replay, and the user carries on from there.
#pragma once
#include <cstdint>
#include <vector>

#include "hosts/common/points_text.h"
#include "machine/host.h"

constexpr uint64_t ReplayGapUs = 250'000;  // from one click's hand-over to the next's, at least (µs)
// New in the main screen's strip, picture pixels.
constexpr int ReplayNewX = 511, ReplayNewY = 9;

class PointsReplay {
 public:
  // Waits for the user's Go, then replays `points` (1 to 15).
  void Arm(std::vector<FigurePoint> points);
  bool Waiting() const { return step_ != Done; }  // armed, or replaying
  // In each of the host's turns, with what the program is doing and the
  // polls it has made (MachinePollsServed): the pointer events due by nowUs,
  // in order, for MachinePointer.
  void Turn(Doing doing, uint64_t nowUs, uint64_t pollsServed, std::vector<PointerEvent>& out);
  // The user clicked or pressed a key: the replay ends here.
  void UserActed();
  // When the next click is due (host clock), for a host that caps its wait;
  // 0 for none, or while the last click waits for a poll (which comes with a turn).
  uint64_t NextUs() const { return step_ == Done || step_ == AwaitGo || Unpolled() ? 0 : nextUs_; }

 private:
  enum Step : uint8_t { Done, AwaitGo, AwaitReady, ClickNew, AwaitChoosing, ClickPoint, ClickRight };
  void Click(int x, int y, uint16_t buttons, std::vector<PointerEvent>& out);
  bool Unpolled() const { return clicked_ && polls_ == pollsAtClick_; }
  std::vector<FigurePoint> points_;
  Step step_ = Done;
  size_t next_ = 0;  // the point to click next
  uint64_t nextUs_ = 0;
  uint64_t nowUs_ = 0;
  bool clicked_ = false;       // a click was handed over
  uint64_t pollsAtClick_ = 0;  // the polls made then
  uint64_t polls_ = 0;         // the polls made, at the last turn
  int x_ = 0, y_ = 0;
};
