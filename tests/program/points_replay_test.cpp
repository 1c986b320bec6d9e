// A figure's points as text and their replay through the pointer, on the
// headless host: the text read and written, each bad text's words; replayed
// after Go, the points give the same marks, beeps and figure as a person's
// clicks on them; a click of the user's during the replay hands over.
#include "hosts/common/points_replay.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "hosts/common/figure_points.h"
#include "machine/drawing_hold.h"
#include "program/app/app_state.h"
#include "tests/support/scenario.h"
#include "tests/support/whole_machine.h"

namespace {

TEST(PointsText, ReadsAndWritesTheMarksInOrder) {
  const PointsReading r = ReadPoints(" 320,60; 40,320 ;600,320;");
  ASSERT_EQ(r.error, "");
  const std::vector<FigurePoint> want = {{320, 60}, {40, 320}, {600, 320}};
  EXPECT_EQ(r.points, want);
  EXPECT_EQ(PointsText(r.points), "320,60;40,320;600,320");
  EXPECT_EQ(ReadPoints("10,39;631,345").points.size(), 2u) << "the area's corners";
}

TEST(PointsText, EachBadTextSaysWhatIsWrong) {
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {"", "No points were given: write them as x,y pairs between semicolons, such as 320,60;40,320;600,320."},
      {"320,60;abc", "Point 2 (\"abc\") is not a point: write two whole numbers, x,y, such as 320,60."},
      {"320;40,320", "Point 1 (\"320\") is not a point: write two whole numbers, x,y, such as 320,60."},
      {"320.5,60", "Point 1 (\"320.5,60\") is not a point: write two whole numbers, x,y, such as 320,60."},
      {"320,60;;40,320", "Point 2 (\"\") is not a point: write two whole numbers, x,y, such as 320,60."},
      {"320,60,7", "Point 1 (\"320,60,7\") is not a point: write two whole numbers, x,y, such as 320,60."},
      {"320,60;700,60", "Point 2 (700,60) is outside the drawing area: x goes from 10 to 631, y from 39 to 345."},
      {"9,60", "Point 1 (9,60) is outside the drawing area: x goes from 10 to 631, y from 39 to 345."},
      {"320,38", "Point 1 (320,38) is outside the drawing area: x goes from 10 to 631, y from 39 to 345."},
      {"-5,60", "Point 1 (-5,60) is outside the drawing area: x goes from 10 to 631, y from 39 to 345."},
      {"99999999999999999999,60",
       "Point 1 (99999999999999999999,60) is outside the drawing area: x goes from 10 to 631, y from 39 to 345."},
      {"20,40;21,40;22,40;23,40;24,40;25,40;26,40;27,40;28,40;29,40;30,40;31,40;32,40;33,40;34,40;35,40",
       "16 points were given: a figure has at most 15."},
  };
  for (const auto& c : cases) {
    const PointsReading r = ReadPoints(c.text);
    EXPECT_EQ(r.error, c.error) << c.text;
    EXPECT_TRUE(r.points.empty()) << c.text;
  }
}

// The headless host with the replay in its turns, as a real host has it.
class ReplayingHost : public HeadlessHost {
 public:
  PointsReplay replay;
  FigurePoints figure;  // what the host learns of the figure's points
  // What the program is doing, as the machine last told (DoingChanged).
  Doing DoingNow() const { return doings.empty() ? Doing::Starting : doings.back().doing; }
  // While choosing, from the first turn at or after stallAtUs: the host's
  // thread is kept away this long before its turn (a loaded machine), once
  // in every stallEveryUs.
  uint64_t stallUs = 0, stallAtUs = 0, stallEveryUs = 0;
  std::function<void()> onTurn;  // at each turn, once the host has learnt the figure's points
  void Turn(Activity activity, uint64_t untilUs) override {
    if (stallUs != 0 && DoingNow() == Doing::Choosing && nowUs >= stallAtUs) {
      nowUs += stallUs;
      stallAtUs = nowUs + stallEveryUs;
    }
    figure.Turn(DoingNow());
    if (onTurn) onTurn();
    events_.clear();
    replay.Turn(DoingNow(), nowUs, MachinePollsServed(), events_);
    for (const PointerEvent& e : events_) MachinePointer(e);
    const uint64_t next = replay.NextUs();
    HeadlessHost::Turn(activity, next != 0 && next > nowUs && next < untilUs ? next : untilUs);
  }

 private:
  std::vector<PointerEvent> events_;
};

struct Outcome {
  std::vector<FigurePoint> points;
  std::vector<uint8_t> picture;
  size_t tones = 0;
};

Outcome Read(const HeadlessHost& h) {
  Outcome o;
  for (int i = 1; i <= PointCount; ++i) o.points.push_back({PointX[i], PointY[i]});
  o.picture.resize(PicturePixels);
  MachineCopyDrawing(o.picture.data());
  o.tones = h.tones.size();
  return o;
}

// Runs until 1 s after the figure's first drawing turn and reads the outcome.
Outcome DrawFor1s(ReplayingHost& h, uint64_t& drawingFromUs) {
  drawingFromUs = 0;
  h.onPoll = [&h, &drawingFromUs] {
    if (drawingFromUs == 0 && h.DoingNow() == Doing::Drawing) drawingFromUs = h.nowUs;
    if (drawingFromUs != 0 && h.nowUs >= drawingFromUs + 1'000'000) throw RunStopped{};
  };
  RunVelmor(h);
  return Read(h);
}

// A person's clicks on the points, then a replay of their text after Go; the
// replay's clock is started so that the figure's seed, taken from the time of
// day as it starts, is the clicked one's.
TEST(PointsReplay, ReplayedPointsGiveTheMarksBeepsAndFigureOfClickedOnes) {
  const char* texts[] = {"320,60;40,320;600,320", "100,100;500,300",
                         "20,40;60,80;100,120;140,160;180,200;220,240;260,280;300,320;340,300;380,260;420,220;"
                         "460,180;500,140;540,100;580,60"};
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    const PointsReading r = ReadPoints(text);
    ASSERT_EQ(r.error, "");
    ReplayingHost clicking;
    StartSelection(clicking);
    uint64_t t = 200;
    for (const FigurePoint& p : r.points) PlacePointAt(clicking, t, p.x, p.y), t += 400;
    if (r.points.size() < FigurePointsMax) RightClick(clicking, t);
    uint64_t clickedFromUs = 0;
    const Outcome clicked = DrawFor1s(clicking, clickedFromUs);
    ASSERT_EQ(clicked.points, r.points) << "the clicks placed the points";
    EXPECT_EQ(clicking.figure.Points(), r.points) << "the host learnt the clicked points";

    uint64_t replayedFromUs = 0;
    {
      ReplayingHost probe;  // when the replay's figure starts
      probe.replay.Arm(r.points);
      PressGo(probe);
      DrawFor1s(probe, replayedFromUs);
      ASSERT_NE(replayedFromUs, 0u) << "the replay reached the drawing";
    }
    ReplayingHost h;
    h.replay.Arm(r.points);
    PressGo(h);
    const int64_t shift = static_cast<int64_t>(clickedFromUs / 10000) - static_cast<int64_t>(replayedFromUs / 10000);
    h.startTime.seconds = static_cast<uint8_t>(h.startTime.seconds + 30 + shift / 100);
    h.startTime.hundredths = static_cast<uint8_t>(h.startTime.hundredths + (shift % 100 + 100) % 100);
    if (shift % 100 < 0) --h.startTime.seconds;
    clicking.startTime.seconds = static_cast<uint8_t>(clicking.startTime.seconds + 30);
    uint64_t from = 0;
    const Outcome replayed = DrawFor1s(h, from);
    EXPECT_EQ(replayed.points, r.points) << "the same marks' points";
    EXPECT_EQ(h.figure.Points(), r.points) << "the host learnt the replayed points";
    EXPECT_EQ(replayed.tones, clicked.tones) << "a beep for each point";
    EXPECT_FALSE(h.replay.Waiting());
    // The clicked run once more with its clock 30 s on, as the replay's.
    ReplayingHost again;
    again.startTime = clicking.startTime;
    StartSelection(again);
    t = 200;
    for (const FigurePoint& p : r.points) PlacePointAt(again, t, p.x, p.y), t += 400;
    if (r.points.size() < FigurePointsMax) RightClick(again, t);
    const Outcome clickedAgain = DrawFor1s(again, clickedFromUs);
    EXPECT_GT(r.points.size() < 2 ? 1000 : LitPixels(), 1000u) << "a figure drawn";
    EXPECT_TRUE(replayed.picture == clickedAgain.picture) << "the same figure, dot for dot";
  }
}

// The host's turns kept away for a while, as on a loaded machine: a turn
// that comes after two presses were due hands them over one poll apart, not
// in one go (the program would see the left and right buttons at once, and
// place no point), and a press is let go before the program's next pass.
TEST(PointsReplay, EveryPointIsPlacedOnceWhenTheHostsTurnsComeLate) {
  const std::vector<FigurePoint> points = ReadPoints("320,60;40,320;600,320;100,100;500,300").points;
  const struct { uint64_t stallUs, everyUs; } cases[] = {{300'000, 400'000}, {600'000, 700'000}, {180'000, 230'000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stallUs);
    ReplayingHost h;
    h.replay.Arm(points);
    h.stallUs = c.stallUs;
    h.stallEveryUs = c.everyUs;
    PressGo(h);
    uint64_t from = 0;
    const Outcome o = DrawFor1s(h, from);
    EXPECT_EQ(o.points, points) << "each point placed once, in order";
    EXPECT_EQ(h.figure.Points(), points);
    EXPECT_FALSE(h.replay.Waiting());
  }
}

TEST(PointsReplay, AClickOfTheUsersHandsOver) {
  ReplayingHost h;
  h.replay.Arm(ReadPoints("320,60;40,320;600,320").points);
  PressGo(h);
  // The user clicks as soon as the first point is placed (the host's first
  // turn after the poll that placed it), before the replay's next click.
  h.onTurn = [&h, done = false]() mutable {
    if (!done && h.DoingNow() == Doing::Choosing && h.figure.Points().size() == 1) {
      done = true;
      h.replay.UserActed();
    }
  };
  h.stopAfterMs = 5000;
  RunVelmor(h);
  EXPECT_FALSE(h.replay.Waiting());
  EXPECT_EQ(PointCount, 2) << "one point placed, the rest left to the user, still choosing";
  const std::vector<FigurePoint> first = {{320, 60}};
  EXPECT_EQ(h.figure.Points(), first);
  EXPECT_EQ(MouseDriver.minX, 2);
}

}  // namespace

namespace {

// The figure's points as the host learns them: a held press places a point
// every 200 ms as the program does, a chord and presses in the strip place
// none, and a new selection starts the list anew.
TEST(FigurePoints, AreThePointsThePlacedMarksHave) {
  ReplayingHost h;
  StartSelection(h);
  PlacePointAt(h, 200, 100, 100);
  h.Press(600, 200 - 8, 200 - 8, 1, 250000);   // held: two points
  h.Press(1200, 300 - 8, 100 - 8, 3, 150000);  // both buttons: none
  RightClick(h, 1600);
  TapNew(h, 2600);  // the figure's strip: a new selection
  PlacePointAt(h, 3000, 400, 300);
  std::vector<std::vector<FigurePoint>> seen;
  h.onPoll = [&] {
    if (h.NowMs() == 2500 || h.NowMs() == 3600)
      if (seen.empty() || seen.back() != h.figure.Points()) seen.push_back(h.figure.Points());
  };
  h.stopAfterMs = 3700;
  RunVelmor(h);
  ASSERT_GE(PointCount, 1);
  std::vector<FigurePoint> placed;
  for (int i = 1; i < PointCount; ++i) placed.push_back({PointX[i], PointY[i]});
  const std::vector<FigurePoint> first = {{100, 100}, {200, 200}, {200, 200}};
  const std::vector<FigurePoint> second = {{400, 300}};
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0], first);
  EXPECT_EQ(seen[1], second);
  EXPECT_EQ(placed, second) << "as the program placed them";
}

}  // namespace
