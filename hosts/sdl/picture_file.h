// A saved picture's file: "Velmor YYYY-MM-DD HH-MM-SS.png" in local time,
// and when that name is taken "… (2).png", "… (3).png" and on; a
// recording's the same with ".gif". A file is
// never overwritten: each name is tried with O_CREAT | O_EXCL, so another
// save (ours or anyone's) that takes a name first only moves this one on.
#pragma once
#include <ctime>
#include <string>

// The name of the copy-th file for that local time (1: no suffix), ending
// in `extension`.
std::string PictureFileName(const std::tm& local, int copy, const char* extension = ".png");

// The first free name in `folder`, created empty for writing (mode 0666
// less the umask): its descriptor, with its path in `path`; or -1 with
// errno set (EACCES, EROFS, ENOSPC, ENOENT, ... or EEXIST when every
// suffix up to MaxCopies is taken).
constexpr int MaxCopies = 1000;
int CreatePictureFile(const std::string& folder, const std::tm& local, std::string& path,
                      const char* extension = ".png");
