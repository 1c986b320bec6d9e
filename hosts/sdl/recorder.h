// Ctrl+R: the drawing recorded as it grows, as a looping animated GIF in the
// pictures folder (pictures_folder.h), "Velmor YYYY-MM-DD HH-MM-SS.gif" for
// the local time it started, never over another file (picture_file.h).
// The program's thread only copies the drawing (without the cursor) when a
// frame is due (hosts/common/recording.h) into one of a few buffers and
// hands it on; a worker thread finds what changed, encodes it (gif_writer.h)
// and writes the file, so the drawing keeps its pace and presents their
// time. When the worker is behind and every buffer is queued, a frame is
// left out (the one before is shown longer). A recording ends by Ctrl+R, by
// itself at its bound (60 s or 20 MB), or when the window closes or the
// program exits; each time the file is finished and kept. What it says
// (started, where it is saved, why it stopped or could not) goes to the
// host's message function, one line each.
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <ctime>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "hosts/common/recording.h"
#include "machine/host.h"

// A recorder's line as the window shows it: without the program's name,
// the home folder as ~, broken into short lines ("Saved the recording as\n
// ~/Pictures/Velmor … .gif (10.0 s, 150 KB)").
std::string RecordingWindowText(const std::string& line, const std::string& home);

class Recorder {
 public:
  using Tell = std::function<void(const std::string& line)>;
  static constexpr int Buffers = 16;  // pictures waiting for the worker at most

  // `folder` finds the folder at the start of each recording, on the worker
  // (it may run a program).
  Recorder(Tell tell, std::function<std::string()> folder);
  ~Recorder();
  Recorder(const Recorder&) = delete;
  Recorder& operator=(const Recorder&) = delete;

  // ---- the program's thread ----
  // Ctrl+R: starts a recording at nowUs (host clock), named for `when`, or
  // stops the one going.
  void Toggle(uint64_t nowUs, std::time_t when);
  // Every host turn: the activity seen (a drawing starting at full pace is
  // followed closely), a frame taken when one is due, the bounds kept.
  void Turn(Activity activity, uint64_t nowUs, bool fullPace);
  // The window closes: the recording going ends with the picture as it is.
  void Stop(uint64_t nowUs);
  // Stops the recording going and waits until its file is written; the
  // worker ends. Before the process ends.
  void Finish(uint64_t nowUs);
  bool Recording() const { return recording_; }

  // Frames left out so far because every buffer was waiting (for the benchmark).
  uint64_t FramesLeftOut() const { return leftOut_; }

 private:
  enum class Why { Asked, Length, Size, Closed };
  struct Job {
    enum Kind { Start, Frame, End } kind = Start;
    std::unique_ptr<uint8_t[]> picture;  // Frame: PicturePixels colour numbers
    uint64_t place = 0;                  // Frame: its place; End: the end's
    std::time_t when = 0;                // Start
    uint64_t number = 0;                 // Start: the recording's number
    Why why = Why::Asked;                // End
    uint64_t lengthUs = 0;               // End
  };
  void StopNow(uint64_t nowUs, Why why);
  uint64_t TakeFrame(uint64_t nowUs, bool last = false);  // its place
  void Post(Job job);
  void Run();
  void Record(Job& job);  // the worker: one job

  Tell tell_;
  std::function<std::string()> folder_;

  // The program's thread.
  bool recording_ = false;
  uint64_t number_ = 0;  // recordings started so far
  RecordingTurns turns_;
  uint64_t leftOut_ = 0;

  // Shared with the worker.
  std::mutex m_;
  std::condition_variable asked_;
  std::condition_variable idle_;
  std::deque<Job> jobs_;
  std::vector<std::unique_ptr<uint8_t[]>> free_;  // buffers back from the worker
  int made_ = 0;       // buffers made and not freed: at most Buffers, and one more for a last frame
  bool busy_ = false;  // the worker is on a job
  bool finishing_ = false;
  // Which recording (its number) reached MaxRecordingBytes, or could not be
  // made or written: the worker says, the program's thread stops it.
  std::atomic<uint64_t> fullOf_{0}, failedOf_{0};
  std::thread worker_;

  // The worker's own.
  struct File;
  std::unique_ptr<File> file_;
};
