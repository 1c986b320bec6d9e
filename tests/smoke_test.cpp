/*
 * Runs VelmorMain on a host without a display and expects one refusal line and exit status 0.
 */
#include <gtest/gtest.h>

#include "app/velmor.h"
#include "platform/headless/headless_host.h"

TEST(Smoke, NoDisplayRefuses) {
  HeadlessHost host;
  host.displayPresent = false;
  RunResult r = RunProgram(host, VelmorMain);
  EXPECT_TRUE(r.exited);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(host.consoleStream, "This program requires a Microsoft Mouse or compatible.\n");
}
