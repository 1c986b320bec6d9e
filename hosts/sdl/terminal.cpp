// Standard output as the text console: mode and size detection, writes that
// survive interruptions, and the handlers that leave the terminal sane.
#include "hosts/sdl/terminal.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

namespace {

bool started = false;
volatile sig_atomic_t ansiMode = 0;
int columns = 80, rows = 25;
TerminalCodes* codes = nullptr;  // made once, never destroyed (exit handlers may still use it)
int userStderr = -1;             // the copy of standard error SayOnStderr writes to

void WriteAllTo(int fd, const char* p, size_t n) {  // async-signal-safe
  while (n > 0) {
    const ssize_t w = ::write(fd, p, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return;
    }
    p += w;
    n -= static_cast<size_t>(w);
  }
}

void WriteAll(const char* p, size_t n) { WriteAllTo(STDOUT_FILENO, p, n); }

void OnSignal(int sig) {
  const int saved = errno;
  if (ansiMode) WriteAll(TerminalResetBytes, sizeof TerminalResetBytes - 1);
  errno = saved;
  // The handler was installed to reset itself: raising again ends the process
  // as the signal would have, with the shell seeing 128 + signal.
  std::raise(sig);
}

void AtExit() { RestoreTerminal(); }

bool WantsPlainText() {
  if (!::isatty(STDOUT_FILENO)) return true;
  const char* term = std::getenv("TERM");
  if (term != nullptr && std::strcmp(term, "dumb") == 0) return true;
  const char* noColor = std::getenv("NO_COLOR");
  return noColor != nullptr && noColor[0] != '\0';
}

}  // namespace

void StartTerminal() {
  if (started) return;
  started = true;
  userStderr = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
  ansiMode = WantsPlainText() ? 0 : 1;
  winsize ws{};
  if (::isatty(STDOUT_FILENO) && ::ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
    columns = ws.ws_col;
    rows = ws.ws_row;
  }
  codes = new TerminalCodes(ansiMode != 0, columns, rows);
  std::atexit(AtExit);
  struct sigaction sa {};
  sa.sa_handler = OnSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESETHAND | SA_NODEFER;
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction old {};
    sigaction(sig, nullptr, &old);
    if (old.sa_handler == SIG_IGN) continue;  // ignored when started (nohup, a background job): stays so
    sigaction(sig, &sa, nullptr);
  }
}

int TerminalColumns() { return columns; }
int TerminalRows() { return rows; }

TerminalCodes& TerminalEncoder() {
  if (codes == nullptr) StartTerminal();
  return *codes;
}

void TerminalWrite(std::string_view bytes) { WriteAll(bytes.data(), bytes.size()); }

void SayOnStderr(std::string_view line) {
  WriteAllTo(userStderr >= 0 ? userStderr : STDERR_FILENO, line.data(), line.size());
}

void RestoreTerminal() {
  if (codes == nullptr) return;
  TerminalWrite(codes->Reset() + codes->FreshLine());
}
