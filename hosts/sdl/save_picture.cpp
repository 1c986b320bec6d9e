// A saved picture: scaled, encoded and written on the saver's worker thread.
#include "hosts/sdl/save_picture.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>
#include <utility>

#include "hosts/common/palette_pixels.h"
#include "hosts/common/picture_fit.h"
#include "hosts/common/png_writer.h"
#include "hosts/common/sharp_scaler.h"
#include "hosts/sdl/picture_file.h"
#include "hosts/sdl/pictures_folder.h"
#include "hosts/sdl/window_messages.h"
#include "machine/picture.h"

// Writes pictures to PNG files away from the calling thread. Save queues a job and one worker
// thread, started on demand, takes the jobs in order: SavePictureIn creates the file, has
// ShownPicture scale the drawing, encodes it, and returns the words that go to standard error and
// the window. The queue and the finishing flag are shared under m_, which the worker lets go while
// it handles a job, so Save does not wait for a file to be written. Finish lets the queue drain,
// then joins the worker.
std::vector<uint32_t> ShownPicture(const uint8_t* drawing) {
  uint32_t colours[16];
  ColourPixels(colours);
  SharpScaler scaler;
  scaler.Configure(SavedWidth, SavedHeight, PrescaleFor(FitPicture(SavedWidth, SavedHeight)), colours);
  std::vector<uint32_t> shown(static_cast<size_t>(SavedWidth) * SavedHeight);
  // The last argument is the length of a row in bytes: 1280 pixels of 4 bytes, 5120.
  scaler.Scale(drawing, reinterpret_cast<uint8_t*>(shown.data()), SavedWidth * 4);
  return shown;
}

std::string ShortenedPath(const std::string& path, const std::string& home) {
  std::string h = home;
  while (h.size() > 1 && h.back() == '/') h.pop_back();
  if (h.empty() || h == "/") return path;
  if (path == h) return "~";
  // The slash after the home must match too: with home "/home/ann", "/home/anna/x" has 'a' at
  // index 9 and stays as it is.
  if (path.size() > h.size() && path.compare(0, h.size(), h) == 0 && path[h.size()] == '/')
    return "~" + path.substr(h.size());
  return path;
}

SaveReport SavePictureIn(const std::string& folder, const uint8_t* drawing, std::time_t when, const std::string& home,
                         const std::string& points) {
  const std::string failed = "velmor: could not save the picture";
  const std::string where = ShortenedPath(folder, home);
  if (folder.empty())
    return {failed + ": no pictures folder, and HOME is not set",
            "Could not save the picture:\nno pictures folder, and HOME is not set"};
  std::tm local{};
  localtime_r(&when, &local);
  std::string path;
  // Created before the scaling, so a folder that can't be written to fails without that work.
  const int fd = CreatePictureFile(folder, local, path);
  if (fd < 0) {
    const std::string why = std::generic_category().message(errno);
    return {failed + " in " + folder + ": " + why, "Could not save the picture in " + where + ":\n" + why};
  }
  const std::vector<uint32_t> shown = ShownPicture(drawing);
  std::string error;
  PngPicture picture{shown.data(), SavedWidth, SavedHeight, PngPixels::Rgb};
  // The comma keeps both assignments under the one condition: without points, neither is set.
  if (!points.empty()) picture.textKey = SavedPointsKey, picture.text = points.c_str();
  bool ok = WritePng(fd, picture, error);
  // close comes first in the test so that it runs even after a failed WritePng, whose error text
  // is then kept.
  if (::close(fd) != 0 && ok) {  // a delayed write error (a network file system, say)
    const int err = errno;
    ok = false;
    error = std::generic_category().message(err);
  }
  const std::string name = path.substr(path.rfind('/') + 1);
  if (!ok) {
    ::unlink(path.c_str());  // no half-written picture left behind
    return {failed + " as " + path + ": " + error, "Could not save " + name + " in " + where + ":\n" + error};
  }
  return {"velmor: saved the picture as " + path, "Saved " + name + "\nin " + where};
}

// The 3 is the lowest number the copy may get, which keeps it clear of the standard descriptors 0
// to 2. If the copy fails, stderr_ is -1 and Tell uses the real one.
PictureSaver::PictureSaver() : stderr_(::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3)) {}

PictureSaver::~PictureSaver() {
  Finish();
  if (stderr_ >= 0) ::close(stderr_);
}

void PictureSaver::Save(std::vector<uint8_t> drawing, std::time_t when, std::string points) {
  std::lock_guard lock(m_);
  jobs_.push_back(Job{std::move(drawing), when, std::move(points)});
  if (!worker_.joinable()) worker_ = std::thread([this] { Run(); });
  asked_.notify_one();
}

void PictureSaver::Finish() {
  {
    std::lock_guard lock(m_);
    if (!worker_.joinable()) return;
    finishing_ = true;
  }
  asked_.notify_one();
  // Joined with m_ released, since the worker needs it to take the remaining jobs and to return.
  worker_.join();
  std::lock_guard lock(m_);
  finishing_ = false;  // a later save starts a new worker
}

void PictureSaver::Run() {
  std::unique_lock lock(m_);
  for (;;) {
    asked_.wait(lock, [this] { return finishing_ || !jobs_.empty(); });
    // Tests the queue, not finishing_: with three jobs waiting when Finish is called, all three
    // are handled first.
    if (jobs_.empty()) return;  // finishing, and nothing left to write
    Job job = std::move(jobs_.front());
    jobs_.pop_front();
    lock.unlock();
    const char* home = std::getenv("HOME");
    const SaveReport report =
        SavePictureIn(PicturesFolder(), job.drawing.data(), job.when, home ? home : "", job.points);
    Tell(report.line);
    ShowMessage(report.message);
    lock.lock();
  }
}

void PictureSaver::Tell(const std::string& line) {
  const std::string text = line + '\n';  // one write: the line stays whole beside the program's own output
  const int fd = stderr_ >= 0 ? stderr_ : STDERR_FILENO;
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    // Any other failure drops the rest of the line; the picture's file is already settled by then.
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}
