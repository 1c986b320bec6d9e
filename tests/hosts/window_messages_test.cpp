// The messages shown over the picture: the queue's order and times (on a
// clock the test sets), a topic's message taking its earlier one's place,
// and the help's hold on the keys and buttons.
#include <gtest/gtest.h>

#include <string>

#include "hosts/common/message_queue.h"
#include "hosts/sdl/help_capture.h"

namespace {

TEST(MessageQueue, OneMessageShowsItsTimeThenNothing) {
  MessageQueue q;
  EXPECT_EQ(q.Shown(0), "");
  EXPECT_EQ(q.NextChangeMs(), -1);
  q.Post("Saved", "", 1000);
  EXPECT_EQ(q.Shown(1000), "Saved");
  EXPECT_EQ(q.NextChangeMs(), 1000 + MessageQueue::ShownMs);
  EXPECT_EQ(q.Shown(1000 + MessageQueue::ShownMs - 1), "Saved");
  EXPECT_EQ(q.Shown(1000 + MessageQueue::ShownMs), "");
  EXPECT_EQ(q.NextChangeMs(), -1) << "nothing left: no wake needed";
}

TEST(MessageQueue, MessagesFollowInTheirOrderEachShownAWhile) {
  MessageQueue q;
  q.Post("first", "", 0);
  q.Post("second", "", 100);
  q.Post("third", "", 200);
  // With others waiting, each stays LeastShownMs from its own start.
  const int64_t least = MessageQueue::LeastShownMs;
  EXPECT_EQ(q.Shown(least - 1), "first");
  EXPECT_EQ(q.Shown(least), "second");
  EXPECT_EQ(q.NextChangeMs(), 2 * least);
  EXPECT_EQ(q.Shown(2 * least), "third");
  EXPECT_EQ(q.NextChangeMs(), 2 * least + MessageQueue::ShownMs) << "the last one gets the whole time";
  EXPECT_EQ(q.Shown(2 * least + MessageQueue::ShownMs), "");
}

TEST(MessageQueue, AskedLateTheQueueStillKeepsTime) {
  MessageQueue q;
  q.Post("first", "", 0);
  q.Post("second", "", 0);
  // No one looked for a long while: both are over by their own times.
  EXPECT_EQ(q.Shown(MessageQueue::LeastShownMs + MessageQueue::ShownMs), "");
  q.Post("later", "", 100'000);
  EXPECT_EQ(q.Shown(100'000), "later");
}

TEST(MessageQueue, ATopicsMessageTakesItsEarlierOnesPlace) {
  MessageQueue q;
  q.Post("Pace: 100 000 dots/s", "pace", 0);
  q.Post("Pace: 10 000 dots/s", "pace", 3000);  // shown: replaced, its time from now
  EXPECT_EQ(q.Shown(3000), "Pace: 10 000 dots/s");
  EXPECT_EQ(q.NextChangeMs(), 3000 + MessageQueue::ShownMs);
  q.Post("Saved", "", 3100);
  q.Post("Recording started", "recording", 3200);
  q.Post("Pace: 1 000 dots/s", "pace", 3300);  // still shown: replaced in place, ahead of the others
  EXPECT_EQ(q.Shown(3300), "Pace: 1 000 dots/s");
  q.Post("Recording saved", "recording", 3400);  // waiting: replaced where it waits
  EXPECT_EQ(q.Shown(3300 + MessageQueue::LeastShownMs), "Saved");
  EXPECT_EQ(q.Shown(3300 + 2 * MessageQueue::LeastShownMs), "Recording saved");
  EXPECT_EQ(q.Shown(3300 + 2 * MessageQueue::LeastShownMs + MessageQueue::ShownMs), "");
}

TEST(MessageQueue, AFloodKeepsTheShownAndTheNewest) {
  MessageQueue q;
  for (int i = 0; i < 40; ++i) q.Post("message " + std::to_string(i), "", i);
  EXPECT_EQ(q.Shown(40), "message 0");
  int64_t t = 40;
  std::string last;
  int shown = 1;
  while (q.NextChangeMs() >= 0) {
    t = q.NextChangeMs();
    const std::string now = q.Shown(t);
    if (!now.empty()) last = now, ++shown;
  }
  EXPECT_EQ(last, "message 39");
  EXPECT_EQ(shown, static_cast<int>(MessageQueue::MostWaiting) + 1);
}

TEST(HelpCapture, TheClosingKeyOrClickGoesNoFurther) {
  HelpCapture h;
  EXPECT_FALSE(h.TakeKey(false)) << "closed: keys are the window's";
  EXPECT_FALSE(h.TakeButton(1, true));
  EXPECT_FALSE(h.TakeButton(1, false));
  h.Open();
  EXPECT_TRUE(h.TakeKey(true)) << "a repeat of the key that opened it";
  EXPECT_TRUE(h.IsOpen());
  EXPECT_TRUE(h.TakeKey(false));
  EXPECT_FALSE(h.IsOpen());
  EXPECT_FALSE(h.TakeKey(false)) << "the next key is the window's again";

  h.Open();
  EXPECT_TRUE(h.TakeButton(2, true)) << "the right button's press closes it";
  EXPECT_FALSE(h.IsOpen());
  EXPECT_FALSE(h.TakeButton(1, true)) << "another button, pressed after: the program's";
  EXPECT_TRUE(h.TakeButton(2, false)) << "the closing press's release is the help's too";
  EXPECT_FALSE(h.TakeButton(1, false));
  EXPECT_FALSE(h.TakeButton(2, false)) << "taken once";
}

TEST(HelpCapture, AButtonHeldFromBeforeIsReleasedToTheProgram) {
  HelpCapture h;
  EXPECT_FALSE(h.TakeButton(1, true));  // held, then F1
  h.Open();
  EXPECT_FALSE(h.TakeButton(1, false)) << "the program saw the press: it sees the release";
  EXPECT_TRUE(h.IsOpen()) << "a release closes nothing";
  EXPECT_TRUE(h.TakeButton(1, true));
  EXPECT_TRUE(h.TakeButton(1, false));
}

}  // namespace
