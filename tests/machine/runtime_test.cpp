// Run-time services on the headless backend: the random source and its seed
// from the time of day, the speaker tone, the delay and the end of the process.
#include <gtest/gtest.h>

#include <vector>

#include "hosts/headless/headless_host.h"
#include "machine/console/console.h"
#include "machine/console/crt.h"
#include "tests/support/whole_machine.h"

namespace {

class Runtime : public ::testing::Test {
 protected:
  HeadlessHost host;
  void SetUp() override {
    PowerOnMachine(host);
    InitCrt();
    RandSeed = 0;
  }
};

// The generator written out in 64-bit arithmetic, independent of 32-bit wrap-around.
struct ReferenceRandom {
  uint64_t seed = 0;
  uint16_t Next(uint16_t n) {
    seed = (seed * 134775813 + 1) % 4294967296ull;
    return n == 0 ? 0 : static_cast<uint16_t>((seed / 65536) % n);
  }
};

TEST_F(Runtime, RandomFromSeedZeroFollowsTheGenerator) {
  // The first draws, worked out by hand from the formula.
  struct Draw {
    uint16_t n, result;
    uint32_t seed;
  };
  const Draw first[] = {
      {100, 0, 1},
      {100, 56, 134775814},
      {100, 29, 3698175007},
      {1000, 276, 870078620},
      {65535, 17886, 1172187917},
      {0, 0, 2884733762},
      {1, 0, 1368768587},
      {7, 5, 694906232},
  };
  for (const Draw& d : first) {
    EXPECT_EQ(random(d.n), d.result);
    EXPECT_EQ(RandSeed, d.seed);
  }
  // A long run over ranges of every size against the reference.
  ReferenceRandom ref;
  RandSeed = 0;
  const uint16_t ranges[] = {1, 2, 3, 15, 16, 255, 256, 639, 1000, 32767, 32768, 65535, 0};
  for (int i = 0; i < 20000; ++i) {
    const uint16_t n = ranges[i % std::size(ranges)];
    const uint16_t got = random(n);
    ASSERT_EQ(got, ref.Next(n)) << "draw " << i << " of range " << n;
    ASSERT_EQ(RandSeed, ref.seed) << "draw " << i;
    if (n > 0) {
      ASSERT_LT(got, n);
    }
  }
}

TEST_F(Runtime, RandomOfZeroAndOneAreZeroAndStillAdvanceTheSeed) {
  for (uint16_t n : {uint16_t{0}, uint16_t{1}}) {
    SCOPED_TRACE(n);
    RandSeed = 0x12345678u;
    ReferenceRandom ref{0x12345678u};
    for (int i = 0; i < 5; ++i) {
      EXPECT_EQ(random(n), 0);
      ref.Next(n);
      EXPECT_EQ(RandSeed, ref.seed);
    }
    // The draw after them is the one the advanced seed gives.
    EXPECT_EQ(random(1000), ref.Next(1000));
  }
}

struct ClockCase {
  TimeOfDay start;
  uint16_t delayMs;  // virtual time passed before randomize
  TimeOfDay seen;
};

TEST_F(Runtime, RandomizeSeedsFromTheTimeOfDay) {
  const ClockCase cases[] = {
      {{13, 45, 27, 63}, 1240, {13, 45, 28, 87}}, {{12, 0, 0, 0}, 0, {12, 0, 0, 0}},
      {{23, 59, 59, 99}, 10, {0, 0, 0, 0}},     // past midnight
      {{23, 59, 59, 99}, 9, {23, 59, 59, 99}},  // still the same hundredth
      {{7, 3, 59, 95}, 60000, {7, 4, 59, 95}},
  };
  for (const ClockCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << int{c.start.hours} << ":" << int{c.start.minutes} << " + " << c.delayMs);
    HeadlessHost h;
    h.startTime = c.start;
    PowerOnMachine(h);
    delay(c.delayMs);
    randomize();
    const uint32_t want =
        (uint32_t{c.seen.seconds} * 256 + c.seen.hundredths) * 65536u + uint32_t{c.seen.hours} * 256 + c.seen.minutes;
    EXPECT_EQ(RandSeed, want);
  }
  // One case in figures: 13:45:28.87 gives (28 × 256 + 87) × 65536 + 13 × 256 + 45.
  HeadlessHost h;
  h.startTime = {13, 45, 27, 63};
  PowerOnMachine(h);
  delay(1240);
  randomize();
  EXPECT_EQ(RandSeed, 475467053u);
}

TEST_F(Runtime, TwoRandomizeCallsInOneHundredthGiveTheSameSequence) {
  host.startTime = {9, 30, 15, 42};
  delay(3);
  randomize();
  std::vector<uint16_t> first;
  for (int i = 0; i < 8; ++i) first.push_back(random(1000));
  delay(5);  // 8 ms in all: still 9:30:15.42
  randomize();
  std::vector<uint16_t> second;
  for (int i = 0; i < 8; ++i) second.push_back(random(1000));
  EXPECT_EQ(first, second);
  delay(10);  // the next hundredth: another seed
  randomize();
  std::vector<uint16_t> third;
  for (int i = 0; i < 8; ++i) third.push_back(random(1000));
  EXPECT_NE(first, third);
}

TEST_F(Runtime, SoundBelowNineteenHertzChangesNothing) {
  sound(18);
  sound(0);
  EXPECT_TRUE(host.tones.empty());  // silence stays
  sound(440);
  sound(18);
  sound(1);
  ASSERT_EQ(host.tones.size(), 1u);  // the tone goes on unchanged
  EXPECT_EQ(host.tones[0].hertz, 440);
  nosound();
  ASSERT_EQ(host.tones.size(), 2u);
  EXPECT_EQ(host.tones[1].hertz, 0);
  EXPECT_EQ(host.tones[1].period, 0u);
}

TEST_F(Runtime, SoundSetsTheTimerPeriodAndReturnsAtOnce) {
  struct Case {
    uint16_t hertz;
    uint32_t period;
  };
  for (Case c : {Case{19, 62799}, Case{440, 2711}, Case{1000, 1193}, Case{65535, 18}}) {
    SCOPED_TRACE(c.hertz);
    host.tones.clear();
    sound(c.hertz);
    ASSERT_EQ(host.tones.size(), 1u);
    EXPECT_EQ(host.tones[0].hertz, c.hertz);
    EXPECT_EQ(host.tones[0].period, c.period);
  }
  EXPECT_EQ(host.nowUs, 0u);
}

TEST_F(Runtime, DelayPassesExactlyItsTime) {
  host.stopAfterMs = 200000;
  delay(0);
  EXPECT_EQ(host.nowUs, 0u);
  uint64_t total = 0;
  for (uint16_t ms : {uint16_t{1}, uint16_t{25}, uint16_t{1000}, uint16_t{65535}}) {
    delay(ms);
    total += ms * 1000ull;
    EXPECT_EQ(host.nowUs, total) << ms;
  }
  delay(0);
  EXPECT_EQ(host.nowUs, total);
}

// A delay whose wait ends late (a loaded machine) leaves the program's time
// at its deadline: the tone changes after it are stamped there, and a delay
// that follows (no poll between) counts from there, so beeps and the gaps
// between them keep their lengths; the host's clock shows the lateness. A
// stall longer than DelayCatchUpUs puts the program back on the host's clock.
TEST_F(Runtime, ALateWakeLengthensNoTone) {
  struct Case {
    uint64_t lateUs;
    std::vector<uint64_t> stampsUs;  // sound, nosound, sound, nosound
    uint64_t endUs;                  // the host's clock at the end
  };
  const Case cases[] = {
      {0, {0, 100000, 150000, 250000}, 250000},
      {7000, {0, 100000, 150000, 250000}, 257000},
      // The delays after it catch up: the host's clock passes 150 ms with no wait.
      {DelayCatchUpUs, {0, 100000, 150000, 250000}, 100000 + DelayCatchUpUs},
      {DelayCatchUpUs + 1,
       {0, 100000 + DelayCatchUpUs + 1, 150000 + 2 * (DelayCatchUpUs + 1), 250000 + 3 * (DelayCatchUpUs + 1)},
       250000 + 3 * (DelayCatchUpUs + 1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "delays end " << c.lateUs << " us late");
    host.nowUs = 0;
    host.tones.clear();
    host.delayLateUs = c.lateUs;
    PowerOnMachine(host);
    sound(1000);
    delay(100);
    nosound();
    delay(50);
    sound(500);
    delay(100);
    nosound();
    ASSERT_EQ(host.tones.size(), 4u);
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(host.tones[i].atUs, c.stampsUs[i]) << "change " << i;
    EXPECT_EQ(host.nowUs, c.endUs);
  }
}

TEST(Halt, EndsTheRunWithTheStatusAfterTheOutput) {
  for (int status : {0, 1, 255}) {
    SCOPED_TRACE(status);
    HeadlessHost host;
    static int wanted;
    wanted = status;
    const RunResult r = RunProgram(host, [] {
      InitCrt();
      Write("bye");
      Halt(wanted);
      WriteLn("after");
    });
    EXPECT_TRUE(r.exited);
    EXPECT_EQ(r.status, status);
    EXPECT_EQ(host.consoleStream, "bye");
    EXPECT_EQ(Console.RowText(1).substr(0, 4), "bye ");
  }
}

}  // namespace
