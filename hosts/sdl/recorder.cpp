// The recorder: frames taken on the program's thread, the file made on its worker.
#include "hosts/sdl/recorder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <system_error>
#include <utility>

#include "hosts/sdl/gif_writer.h"
#include "hosts/sdl/picture_file.h"
#include "machine/picture.h"

namespace {

bool WriteAll(int fd, const uint8_t* bytes, size_t count) {
  while (count > 0) {
    const ssize_t n = ::write(fd, bytes, count);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes += n;
    count -= static_cast<size_t>(n);
  }
  return true;
}

std::string Describe(uint64_t lengthUs, size_t bytes) {
  char text[64];
  std::snprintf(text, sizeof text, "%.1f s, %zu KB", static_cast<double>(lengthUs) / 1e6, (bytes + 512) / 1024);
  return text;
}

}  // namespace

struct Recorder::File {
  uint64_t number = 0;  // the recording's
  int fd = -1;
  std::string path;
  std::string failure;  // set once: why the file could not be made or written
  FrameDiffer differ;
  GifWriter writer{[this](const uint8_t* bytes, size_t count) { return WriteAll(fd, bytes, count); }};
};

Recorder::Recorder(Tell tell, std::function<std::string()> folder)
    : tell_(std::move(tell)), folder_(std::move(folder)) {}

Recorder::~Recorder() { Finish(0); }

void Recorder::Toggle(uint64_t nowUs, std::time_t when) {
  if (recording_) {
    StopNow(nowUs, Why::Asked);
    return;
  }
  recording_ = true;
  turns_.Start(nowUs);
  Job start;
  start.kind = Job::Start;
  start.when = when;
  start.number = ++number_;
  Post(std::move(start));
  TakeFrame(nowUs);  // the drawing as it was when the key was pressed
}

void Recorder::Turn(Activity activity, uint64_t nowUs, bool fullPace) {
  const RecordingTurns::Next next = turns_.Turn(recording_, activity, nowUs, MachinePollsServed(), fullPace);
  if (!recording_) return;
  if (failedOf_.load(std::memory_order_relaxed) == number_) {
    recording_ = false;  // the worker has said why
    return;
  }
  if (fullOf_.load(std::memory_order_relaxed) == number_) return StopNow(nowUs, Why::Size);
  if (next == RecordingTurns::Next::Over) return StopNow(nowUs, Why::Length);
  if (next == RecordingTurns::Next::Frame) TakeFrame(nowUs);
}

void Recorder::Stop(uint64_t nowUs) {
  if (recording_) StopNow(nowUs, Why::Closed);
}

void Recorder::Finish(uint64_t nowUs) {
  if (recording_) StopNow(nowUs, Why::Closed);
  {
    std::unique_lock lock(m_);
    if (!worker_.joinable()) return;
    finishing_ = true;
  }
  asked_.notify_one();
  worker_.join();
  std::lock_guard lock(m_);
  finishing_ = false;  // a later recording starts a new worker
}

void Recorder::StopNow(uint64_t nowUs, Why why) {
  Job end;
  end.kind = Job::End;
  end.place = TakeFrame(nowUs, true) + 1;  // the last frame, the drawing as it is now, shown one frame (and the hold)
  end.why = why;
  end.lengthUs = nowUs > turns_.StartUs() ? nowUs - turns_.StartUs() : 0;
  recording_ = false;
  Post(std::move(end));
}

uint64_t Recorder::TakeFrame(uint64_t nowUs, bool last) {
  std::unique_ptr<uint8_t[]> picture;
  {
    std::lock_guard lock(m_);
    if (!free_.empty()) {
      picture = std::move(free_.back());
      free_.pop_back();
    } else if (made_ < Buffers || last) {  // the last frame is never left out: one buffer more for it
      ++made_;
      picture = std::make_unique<uint8_t[]>(PicturePixels);
    }
  }
  const uint64_t place = turns_.Take(nowUs);
  if (picture == nullptr) {
    ++leftOut_;  // the worker is behind: the frame before stays longer
    return place;
  }
  MachineCopyDrawing(picture.get());
  Job frame;
  frame.kind = Job::Frame;
  frame.picture = std::move(picture);
  frame.place = place;
  Post(std::move(frame));
  return place;
}

void Recorder::Post(Job job) {
  {
    std::lock_guard lock(m_);
    jobs_.push_back(std::move(job));
    if (!worker_.joinable()) worker_ = std::thread([this] { Run(); });
  }
  asked_.notify_one();
}

void Recorder::Run() {
  std::unique_lock lock(m_);
  for (;;) {
    asked_.wait(lock, [this] { return finishing_ || !jobs_.empty(); });
    if (jobs_.empty()) return;  // finishing, and every job done
    Job job = std::move(jobs_.front());
    jobs_.pop_front();
    lock.unlock();
    Record(job);
    lock.lock();
    if (job.picture != nullptr && made_ <= Buffers) {
      free_.push_back(std::move(job.picture));
    } else if (job.picture != nullptr) {
      --made_;  // a last frame's buffer beyond the usual
    }
  }
}

void Recorder::Record(Job& job) {
  std::string error;
  switch (job.kind) {
    case Job::Start: {
      file_ = std::make_unique<File>();
      file_->number = job.number;
      const std::string folder = folder_();
      if (folder.empty()) {
        file_->failure = ": no pictures folder, and HOME is not set";
      } else {
        std::tm local{};
        localtime_r(&job.when, &local);
        file_->fd = CreatePictureFile(folder, local, file_->path, ".gif");
        if (file_->fd < 0) {
          const int err = errno;
          file_->path.clear();  // not ours
          file_->failure = "in " + folder + ": " + std::generic_category().message(err);
        } else if (!file_->writer.Open(error)) {
          file_->failure = "as " + file_->path + ": " + error;
        }
      }
      if (!file_->failure.empty()) break;
      tell_("velmor: recording the drawing into " + file_->path + " (Ctrl+R stops)");
      return;
    }
    case Job::Frame: {
      if (file_ == nullptr || !file_->failure.empty()) return;
      // Full: the frames queued meanwhile are left out; the last frame, at
      // the end, holds what they changed.
      if (file_->writer.Bytes() >= MaxRecordingBytes) return;
      GifFrame frame;
      if (!file_->differ.Add(job.picture.get(), job.place, frame)) return;
      if (!file_->writer.Put(frame, error)) {
        file_->failure = "as " + file_->path + ": " + error;
        break;
      }
      if (file_->writer.Bytes() >= MaxRecordingBytes) fullOf_ = file_->number;
      return;
    }
    case Job::End: {
      if (file_ == nullptr) return;
      if (!file_->failure.empty()) {  // said when it failed
        file_.reset();
        return;
      }
      GifFrame frame;
      if (file_->differ.Finish(job.place, frame) && !file_->writer.Put(frame, error))
        file_->failure = "as " + file_->path + ": " + error;
      else if (!file_->writer.Close(error))
        file_->failure = "as " + file_->path + ": " + error;
      const int fd = std::exchange(file_->fd, -1);
      if (::close(fd) != 0 && file_->failure.empty()) {
        const int err = errno;  // a delayed write error (a network file system, say)
        file_->failure = "as " + file_->path + ": " + std::generic_category().message(err);
      }
      if (!file_->failure.empty()) break;
      const char* why = job.why == Why::Length ? "velmor: the recording reached its 60 s and stopped; saved as "
                        : job.why == Why::Size ? "velmor: the recording reached its 20 MB and stopped; saved as "
                                               : "velmor: saved the recording as ";
      tell_(why + file_->path + " (" + Describe(job.lengthUs, file_->writer.Bytes()) + ")");
      file_.reset();
      return;
    }
  }
  // The file could not be made or written: said once, the rest discarded.
  if (file_->fd >= 0) ::close(std::exchange(file_->fd, -1));
  if (!file_->path.empty()) ::unlink(file_->path.c_str());  // no half-written recording left behind
  tell_("velmor: could not record the drawing " + file_->failure);
  failedOf_ = file_->number;
  if (job.kind == Job::End) file_.reset();
}

std::string RecordingWindowText(const std::string& line, const std::string& home) {
  std::string text = line.rfind("velmor: ", 0) == 0 ? line.substr(8) : line;
  std::string h = home;
  while (h.size() > 1 && h.back() == '/') h.pop_back();
  if (!h.empty() && h != "/")
    for (size_t at = text.find(h + '/'); at != std::string::npos; at = text.find(h + '/', at + 1))
      text.replace(at, h.size(), "~");
  // A line break before each path and after a sentence's first half.
  for (const char* cut : {" into ", " as ", " in ", "; "})
    for (size_t at = text.find(cut); at != std::string::npos; at = text.find(cut, at + 1)) {
      const size_t end = at + std::string(cut).size();
      if (cut[0] == ';')
        text.replace(at, 2, ";\n");
      else
        text.replace(end - 1, 1, "\n");
    }
  if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') text[0] = static_cast<char>(text[0] - 'a' + 'A');
  return text;
}
