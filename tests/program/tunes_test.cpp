// The tune player against the speaker's tone log in virtual time: every note
// as f for 25 ms, 2f for its hold time, then silence, with no gaps; tune
// numbers outside 0 to 2 play nothing.
#include "program/tunes/tunes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hosts/headless/headless_host.h"
#include "machine/console/crt.h"
#include "tests/support/whole_machine.h"

namespace {

// holdMs covers the second tone only, so a note lasts 25 ms longer: {330, 200} takes 225 ms in
// all.
struct Note {
  uint16_t hertz, holdMs;
};

struct TuneCase {
  int16_t number;
  std::vector<Note> notes;
};

// GoogleTest finds this by argument-dependent lookup and names the case in failures, where it
// would otherwise dump the struct's raw bytes.
void PrintTo(const TuneCase& c, std::ostream* os) { *os << "tune " << c.number; }

class Tunes : public ::testing::TestWithParam<TuneCase> {
 protected:
  HeadlessHost host;
  void SetUp() override {
    PowerOnMachine(host);
    InitCrt();
  }
};

// The tone log from `t` (µs) on holds exactly the tune's notes.
void ExpectNotes(const HeadlessHost& host, const TuneCase& tune, uint64_t t) {
  ASSERT_EQ(host.tones.size(), 3 * tune.notes.size());
  for (size_t i = 0; i < tune.notes.size(); ++i) {
    SCOPED_TRACE(::testing::Message() << "note " << i + 1);
    const Note n = tune.notes[i];
    const ToneEvent* e = &host.tones[3 * i];
    EXPECT_EQ(e[0].atUs, t);
    EXPECT_EQ(e[0].hertz, n.hertz);
    EXPECT_EQ(e[0].period, PitClockHz / n.hertz);
    EXPECT_EQ(e[1].atUs, t + 25000);
    EXPECT_EQ(e[1].hertz, 2 * n.hertz);
    EXPECT_EQ(e[1].period, PitClockHz / (2 * n.hertz));
    EXPECT_EQ(e[2].atUs, t + 25000 + n.holdMs * 1000ull);
    EXPECT_EQ(e[2].hertz, 0);
    EXPECT_EQ(e[2].period, 0u);
    t += 25000 + n.holdMs * 1000ull;
  }
  EXPECT_EQ(host.tones.back().period, 0u);
}

uint64_t TuneUs(const TuneCase& tune) {
  uint64_t us = 0;
  for (const Note& n : tune.notes) us += 25000 + n.holdMs * 1000ull;
  return us;
}

TEST_P(Tunes, PlaysEveryNoteToTheMillisecondAndEndsSilent) {
  const TuneCase& tune = GetParam();
  host.nowUs = 5000;  // the tune starts at 5 ms: times are counted from there
  PlayTune(tune.number);
  ExpectNotes(host, tune, 5000);
  EXPECT_EQ(host.nowUs, 5000 + TuneUs(tune));  // returns when the last note has ended
}

// Every delay's wait ends 9 ms late, as on a loaded machine: each note
// still lasts what the tune says, and only the last delay's lateness is
// left on the host's clock.
TEST_P(Tunes, NotesKeepTheirLengthsWhenEveryDelayWakesLate) {
  const TuneCase& tune = GetParam();
  host.delayLateUs = 9000;
  host.nowUs = 5000;
  PlayTune(tune.number);
  ExpectNotes(host, tune, 5000);
  EXPECT_EQ(host.nowUs, 5000 + TuneUs(tune) + 9000);
}

// The number becomes part of the test's name, which may hold only letters, digits and underscores,
// so a negative number could not be added here.
INSTANTIATE_TEST_SUITE_P(
    AllThree, Tunes,
    ::testing::Values(TuneCase{0,
                               {{330, 200},
                                {440, 600},
                                {416, 200},
                                {494, 200},
                                {440, 200},
                                {330, 200},
                                {278, 200},
                                {370, 800},
                                {294, 800}}},
                      TuneCase{1,
                               {{330, 100},
                                {440, 500},
                                {440, 100},
                                {330, 500},
                                {440, 125},
                                {416, 125},
                                {416, 125},
                                {416, 250},
                                {370, 100},
                                {416, 500}}},
                      TuneCase{2, {{440, 280}, {392, 140}, {349, 280}, {330, 140}, {330, 420}, {262, 420}}}),
    [](const auto& p) { return "Tune" + std::to_string(p.param.number); });

// One host serves all the numbers, so a tone or delay caused by one also fails those after it. 256
// is there because its low byte is 0: cut to a byte, it would pass for tune 0.
TEST(TuneNumbers, OutsideZeroToTwoPlayNothingAndTakeNoTime) {
  HeadlessHost host;
  PowerOnMachine(host);
  for (int16_t n : {int16_t{3}, int16_t{-1}, int16_t{4}, int16_t{256}, int16_t{32767}, int16_t{-32768}}) {
    PlayTune(n);
    EXPECT_TRUE(host.tones.empty()) << n;
    EXPECT_EQ(host.nowUs, 0u) << n;
  }
}

TEST(TuneOne, RepeatedNotesArePartedOnlyByTheSilence) {
  HeadlessHost host;
  PowerOnMachine(host);
  PlayTune(1);
  // Ten notes of three events each; the fixed indexes below rely on it.
  ASSERT_EQ(host.tones.size(), 30u);
  // Notes 6, 7 and 8 (G sharp three times): each silence is followed at the
  // same moment by the next note's first tone.
  for (int note = 6; note <= 7; ++note) {
    // Notes count from 1 here, so the silence of note 6 is event 17 and the first tone of note 7
    // is event 18.
    const ToneEvent& silence = host.tones[3 * (note - 1) + 2];
    const ToneEvent& next = host.tones[3 * note];
    EXPECT_EQ(silence.hertz, 0);
    EXPECT_EQ(next.hertz, 416);
    EXPECT_EQ(next.atUs, silence.atUs);
  }
}

TEST(TunePlayer, EachCallStartsFromTheFirstNote) {
  HeadlessHost host;
  PowerOnMachine(host);
  PlayTune(2);
  // A copy, not a reference, because the second call appends to the same log.
  const std::vector<ToneEvent> first = host.tones;
  // The clock starts at 0, so the end time is also the tune's length: for tune 2, 1680 ms of holds
  // plus 6 × 25 ms, or 1830 ms.
  const uint64_t length = host.nowUs;
  PlayTune(2);
  ASSERT_EQ(host.tones.size(), 2 * first.size());
  for (size_t i = 0; i < first.size(); ++i) {
    EXPECT_EQ(host.tones[first.size() + i].atUs, first[i].atUs + length);
    EXPECT_EQ(host.tones[first.size() + i].hertz, first[i].hertz);
  }
}

}  // namespace
