// Ctrl+S: the picture saved as the window shows it at 1280 × 960 (4:3, the
// window's sharp scale, the mouse cursor left out), as a PNG in the user's
// pictures folder (pictures_folder.h) under a name of its own
// (picture_file.h). The program's thread only hands over a copy of the
// drawing; a worker thread scales, encodes and writes it, and says on
// standard error, one line, where the picture went or why it could not,
// and in the window (window_messages.h) the same in fewer words: the file's
// name and its folder, the home folder written as ~.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <ctime>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

constexpr int SavedWidth = 1280, SavedHeight = 960;  // pixels

// The drawing (PicturePixels colour numbers) as the window shows it at
// SavedWidth × SavedHeight: 0xFFRRGGBB, row-major.
std::vector<uint32_t> ShownPicture(const uint8_t* drawing);

struct SaveReport {
  std::string line;     // for standard error, without its line end
  std::string message;  // for the window: two lines
};

// Writes the drawing, taken at `when`, into `folder` ("": there is none);
// answers what to tell the user. `home` is the home folder ("": none),
// written as ~ in the window's words. The figure's points (points_text.h),
// when there are any, go in a text chunk keyed SavedPointsKey.
constexpr const char* SavedPointsKey = "Velmor points";
SaveReport SavePictureIn(const std::string& folder, const uint8_t* drawing, std::time_t when,
                         const std::string& home = "", const std::string& points = "");

// `path` with a leading `home` written as ~ ("/home/ann/Pictures" →
// "~/Pictures"); as it is elsewhere.
std::string ShortenedPath(const std::string& path, const std::string& home);

class PictureSaver {
 public:
  // Keeps its own copy of standard error: a library's probe may point the
  // real one at /dev/null for a while (quiet_stderr.h), and a save's line
  // must not be lost then. Made before any thread starts.
  PictureSaver();
  ~PictureSaver();
  PictureSaver(const PictureSaver&) = delete;
  PictureSaver& operator=(const PictureSaver&) = delete;

  // The program's thread: the drawing (PicturePixels colour numbers) taken
  // at `when`, to be saved; returns at once.
  void Save(std::vector<uint8_t> drawing, std::time_t when, std::string points = "");
  // Waits until every save asked so far is written (or has failed) and
  // ends the worker; before the process ends.
  void Finish();

 private:
  struct Job {
    std::vector<uint8_t> drawing;
    std::time_t when;
    std::string points;
  };
  void Run();
  void Tell(const std::string& line);

  int stderr_ = -1;
  std::mutex m_;
  std::condition_variable asked_;
  std::deque<Job> jobs_;
  bool finishing_ = false;
  std::thread worker_;  // started by the first save
};
