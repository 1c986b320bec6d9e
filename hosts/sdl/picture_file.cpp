// Picture file names and their exclusive creation.
#include "hosts/sdl/picture_file.h"

#include <fcntl.h>

#include <cerrno>
#include <cstdio>

// Names a picture file after a local time and creates it without replacing an existing one, trying
// numbered names in turn until one is free, open fails for another reason or the numbers run out.
std::string PictureFileName(const std::tm& local, int copy, const char* extension) {
  char stamp[96];
  std::snprintf(stamp, sizeof stamp, "Velmor %04d-%02d-%02d %02d-%02d-%02d", local.tm_year + 1900, local.tm_mon + 1,
                local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
  std::string name = stamp;
  if (copy > 1) name += " (" + std::to_string(copy) + ")";
  return name + extension;
}

int CreatePictureFile(const std::string& folder, const std::tm& local, std::string& path, const char* extension) {
  const std::string prefix = folder.empty() || folder.back() == '/' ? folder : folder + '/';
  for (int copy = 1; copy <= MaxCopies; ++copy) {
    path = prefix + PictureFileName(local, copy, extension);
    int fd;
    do fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
    while (fd < 0 && errno == EINTR);
    // Another name would not cure any other error, so it ends the search with errno as open left
    // it.
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}
