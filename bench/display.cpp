// A private Xvfb for the real backend when no display is set, started with
// -displayfd so it picks a free display number itself.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/bench.h"

namespace {
pid_t xvfb = 0;
}

bool EnsureDisplay() {
  const char* d = std::getenv("DISPLAY");
  if (d != nullptr && d[0] != '\0') return true;
  int fds[2];
  if (pipe(fds) != 0) return false;
  xvfb = fork();
  if (xvfb < 0) return false;
  if (xvfb == 0) {
    close(fds[0]);
    const std::string fd = std::to_string(fds[1]);
    if (std::freopen("/dev/null", "w", stderr) == nullptr) _exit(127);  // Xvfb talks on standard error
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-noreset",
           static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  std::string number;
  char ch;
  while (read(fds[0], &ch, 1) == 1 && ch != '\n') number += ch;
  close(fds[0]);
  if (number.empty()) {
    StopDisplay();
    return false;
  }
  setenv("DISPLAY", (":" + number).c_str(), 1);
  std::printf("# real backend on a private Xvfb at :%s, 1280 x 1024\n", number.c_str());
  return true;
}

void StopDisplay() {
  if (xvfb <= 0) return;
  kill(xvfb, SIGTERM);
  waitpid(xvfb, nullptr, 0);
  xvfb = 0;
}
