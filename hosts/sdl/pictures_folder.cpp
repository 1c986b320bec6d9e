// The pictures folder: xdg-user-dir spawned directly (posix_spawnp, which
// is safe in a process with threads), its standard output a pipe, its
// standard input and error /dev/null.
#include "hosts/sdl/pictures_folder.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

extern char** environ;

namespace {

constexpr size_t MaxAnswer = 4096;  // bytes of output read; a path is shorter

bool IsFolder(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

std::string AskXdgUserDir() {
  int pipeFds[2];
  if (::pipe2(pipeFds, O_CLOEXEC) != 0) return "";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);  // the copy is not close-on-exec
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  char program[] = "xdg-user-dir";
  char which[] = "PICTURES";
  char* argv[] = {program, which, nullptr};
  pid_t pid = -1;
  const int spawned = ::posix_spawnp(&pid, program, &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipeFds[1]);
  std::string out;
  if (spawned == 0) {
    char buf[512];
    for (;;) {
      const ssize_t n = ::read(pipeFds[0], buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      if (out.size() < MaxAnswer) out.append(buf, static_cast<size_t>(n));
    }
  }
  ::close(pipeFds[0]);
  if (spawned != 0) return "";  // not installed
  int status = 0;               // stays 0 if the child was reaped elsewhere: its output counts
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "";
  const size_t end = out.find('\n');
  if (end != std::string::npos) out.resize(end);
  return out;
}

std::string PicturesFolder() {
  const std::string pictures = AskXdgUserDir();
  if (!pictures.empty() && pictures[0] == '/' && IsFolder(pictures)) return pictures;
  const char* home = std::getenv("HOME");
  return home != nullptr ? std::string(home) : std::string();
}
