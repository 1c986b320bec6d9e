// The desktop's recorder on its own (no window): a recording in a folder of
// the test's own, its lines, the file's name beside a taken one, what it
// holds read back with giflib; the length and size bounds that stop it; a
// folder it cannot write into, with no file left; a recording going when
// the recorder finishes.
#include "hosts/sdl/recorder.h"

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/whole_machine.h"

namespace fs = std::filesystem;

namespace {

class RecorderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "velmor-rec-XXXXXX").string();
    folder_ = ::mkdtemp(pattern.data());
    std::memset(FrameBuffer, 0, sizeof FrameBuffer);
  }
  void TearDown() override { fs::remove_all(folder_); }

  Recorder Make(std::string folder) {
    return Recorder([this](const std::string& line) { lines_.push_back(line); }, [folder] { return folder; });
  }
  std::vector<std::string> Files() const {
    std::vector<std::string> out;
    for (const auto& f : fs::directory_iterator(folder_)) out.push_back(f.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }
  // The GIF's frames as giflib reads them; empty when it cannot.
  static int FrameCount(const std::string& path) {
    int error = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
    if (gif == nullptr) return -1;
    const int frames = DGifSlurp(gif) == GIF_OK ? gif->ImageCount : -1;
    DGifCloseFile(gif, &error);
    return frames;
  }

  // The picture the GIF's frames add up to (each laid over the ones before,
  // its transparent pixels left out); empty when giflib cannot read it.
  static std::vector<uint8_t> Composed(const std::string& path) {
    int error = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
    if (gif == nullptr) return {};
    std::vector<uint8_t> out;
    if (DGifSlurp(gif) == GIF_OK) {
      out.assign(PicturePixels, 0);
      for (int f = 0; f < gif->ImageCount; ++f) {
        GraphicsControlBlock control{};
        DGifSavedExtensionToGCB(gif, f, &control);
        const GifImageDesc& at = gif->SavedImages[f].ImageDesc;
        for (int i = 0; i < at.Width * at.Height; ++i) {
          const uint8_t v = gif->SavedImages[f].RasterBits[i];
          if (v != control.TransparentColor) out[(at.Top + i / at.Width) * PictureWidth + at.Left + i % at.Width] = v;
        }
      }
    }
    DGifCloseFile(gif, &error);
    return out;
  }

  std::string folder_;
  std::vector<std::string> lines_;
};

std::time_t When() {
  std::tm t{};
  t.tm_year = 2026 - 1900, t.tm_mon = 6, t.tm_mday = 14, t.tm_hour = 9, t.tm_min = 5, t.tm_sec = 7, t.tm_isdst = -1;
  return std::mktime(&t);
}

TEST_F(RecorderTest, ARecordingIsSavedUnderItsStartTimeBesideATakenNameAndSaysSo) {
  std::ofstream(folder_ + "/Velmor 2026-07-14 09-05-07.gif") << "someone else's";
  Recorder recorder = Make(folder_);
  recorder.Toggle(1'000'000, When());
  EXPECT_TRUE(recorder.Recording());
  for (int k = 1; k <= 50; ++k) {  // two seconds, a dot a frame
    FrameBuffer[k * 641] = static_cast<ColourNumber>(k % 15 + 1);
    recorder.Turn(Activity::Drawing, 1'000'000 + k * 40'000, false);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));  // the worker keeps up, mostly
  }
  recorder.Toggle(3'050'000, When());
  EXPECT_FALSE(recorder.Recording());
  recorder.Finish(3'100'000);
  EXPECT_EQ(Files(),
            (std::vector<std::string>{"Velmor 2026-07-14 09-05-07 (2).gif", "Velmor 2026-07-14 09-05-07.gif"}));
  const std::string path = folder_ + "/Velmor 2026-07-14 09-05-07 (2).gif";
  ASSERT_EQ(lines_.size(), 2u);
  EXPECT_EQ(lines_[0], "velmor: recording the drawing into " + path + " (Ctrl+R stops)");
  const std::string saved = "velmor: saved the recording as " + path + " (2.0 s, ";
  EXPECT_EQ(lines_[1].substr(0, saved.size()), saved);
  EXPECT_EQ(lines_[1].substr(lines_[1].size() - 4), " KB)") << lines_[1];
  EXPECT_GT(std::atoi(lines_[1].c_str() + std::min(saved.size(), lines_[1].size())), 0) << lines_[1];
  // The picture at the start, then a frame for each new dot, less those
  // left out while the worker was behind (their dots come in the next).
  EXPECT_EQ(FrameCount(path), 51 - static_cast<int>(recorder.FramesLeftOut()));
  std::ifstream other(folder_ + "/Velmor 2026-07-14 09-05-07.gif");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(other), {}), "someone else's");
}

TEST_F(RecorderTest, ARecordingStopsByItselfAtItsLengthAndAtItsSize) {
  {
    Recorder recorder = Make(folder_);
    recorder.Toggle(0, When());
    recorder.Turn(Activity::Drawing, MaxRecordingUs - 1, false);
    EXPECT_TRUE(recorder.Recording());
    recorder.Turn(Activity::Drawing, MaxRecordingUs, false);
    EXPECT_FALSE(recorder.Recording());
    recorder.Finish(MaxRecordingUs);
    ASSERT_EQ(lines_.size(), 2u);
    EXPECT_EQ(lines_[1].rfind("velmor: the recording reached its 60 s and stopped; saved as ", 0), 0u) << lines_[1];
  }
  lines_.clear();
  fs::remove_all(folder_);
  fs::create_directory(folder_);
  {
    // Noise in every frame: a large file soon; the recorder stops once it
    // reaches MaxRecordingBytes, as the worker writes it.
    std::mt19937 random(3);
    Recorder recorder = Make(folder_);
    recorder.Toggle(0, When());
    uint64_t t = 0;
    for (int k = 0; k < 2000 && recorder.Recording(); ++k) {
      for (ColourNumber& p : FrameBuffer) p = static_cast<ColourNumber>(random() & 15);
      t += FrameIntervalUs;
      recorder.Turn(Activity::Drawing, t, false);
      if (k % 8 == 7) std::this_thread::sleep_for(std::chrono::milliseconds(20));  // the worker catches up
    }
    EXPECT_FALSE(recorder.Recording()) << "still recording after 2000 frames of noise";
    recorder.Finish(t);
    ASSERT_EQ(lines_.size(), 2u);
    EXPECT_EQ(lines_[1].rfind("velmor: the recording reached its 20 MB and stopped; saved as ", 0), 0u) << lines_[1];
    const std::vector<std::string> files = Files();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_GE(fs::file_size(folder_ + "/" + files[0]), MaxRecordingBytes);
    // At most a frame beyond it, and the last (each at most 12 bits a pixel).
    EXPECT_LT(fs::file_size(folder_ + "/" + files[0]), MaxRecordingBytes + 3 * PicturePixels);
    EXPECT_GT(FrameCount(folder_ + "/" + files[0]), 0);
  }
}

TEST_F(RecorderTest, AFolderItCannotWriteIntoLeavesNoFileAndSaysWhy) {
  Recorder recorder = Make(folder_ + "/gone");
  recorder.Toggle(0, When());
  recorder.Turn(Activity::Drawing, 40'000, false);
  recorder.Finish(80'000);
  ASSERT_EQ(lines_.size(), 1u);
  EXPECT_EQ(lines_[0], "velmor: could not record the drawing in " + folder_ + "/gone: No such file or directory");
  EXPECT_TRUE(Files().empty());
  EXPECT_FALSE(recorder.Recording());
}

TEST_F(RecorderTest, TheLastFrameIsNeverLeftOutThoughTheWorkerIsBehind) {
  // The worker held up finding the folder until the recording has stopped:
  // every buffer is queued, and the frames after them are left out.
  std::mutex m;
  std::condition_variable cv;
  bool release = false;
  Recorder recorder([this](const std::string& line) { lines_.push_back(line); },
                    [&] {
                      std::unique_lock lock(m);
                      cv.wait(lock, [&] { return release; });
                      return folder_;
                    });
  std::mt19937 random(5);
  recorder.Toggle(0, When());
  uint64_t t = 0;
  for (int k = 0; k < 2 * Recorder::Buffers; ++k) {
    for (int dot = 0; dot < 100; ++dot) FrameBuffer[random() % PicturePixels] = ColourNumber(random() % 16);
    recorder.Turn(Activity::Drawing, t += FrameIntervalUs, false);
  }
  FrameBuffer[0] = ColourNumber{14};
  recorder.Toggle(t + 1000, When());
  const std::vector<uint8_t> atStop(FrameBuffer, FrameBuffer + PicturePixels);
  EXPECT_EQ(recorder.FramesLeftOut(), Recorder::Buffers + 1u);  // the start's and 2 × 16 taken, 16 queued
  {
    std::lock_guard lock(m);
    release = true;
  }
  cv.notify_all();
  recorder.Finish(t + 2000);
  ASSERT_EQ(Files().size(), 1u);
  EXPECT_TRUE(Composed(folder_ + "/" + Files()[0]) == atStop) << "the file does not end with the picture at the stop";
}

TEST_F(RecorderTest, ARecordingGoingWhenTheRecorderFinishesIsKept) {
  Recorder recorder = Make(folder_);
  recorder.Toggle(0, When());
  FrameBuffer[1000] = ColourNumber{9};
  recorder.Turn(Activity::Drawing, 40'000, false);
  FrameBuffer[2000] = ColourNumber{10};  // after the last frame due: taken at the end
  recorder.Finish(50'000);
  ASSERT_EQ(lines_.size(), 2u);
  EXPECT_EQ(lines_[1].rfind("velmor: saved the recording as ", 0), 0u) << lines_[1];
  ASSERT_EQ(Files().size(), 1u);
  EXPECT_EQ(FrameCount(folder_ + "/" + Files()[0]), 3);
}

}  // namespace

// The window shows the recorder's lines short: no program name, the home
// folder as ~, a path on a line of its own.
TEST(RecordingWindowText, ShortensAndBreaksTheRecordersLines) {
  const struct {
    const char* line;
    const char* shown;
  } cases[] = {
      {"velmor: recording the drawing into /home/ann/Pictures/Velmor 2027-01-01 10-00-00.gif (Ctrl+R stops)",
       "Recording the drawing into\n~/Pictures/Velmor 2027-01-01 10-00-00.gif (Ctrl+R stops)"},
      {"velmor: saved the recording as /home/ann/Pictures/Velmor 2027-01-01 10-00-00.gif (10.0 s, 150 KB)",
       "Saved the recording as\n~/Pictures/Velmor 2027-01-01 10-00-00.gif (10.0 s, 150 KB)"},
      {"velmor: the recording reached its 60 s and stopped; saved as /home/ann/V.gif (60.0 s, 900 KB)",
       "The recording reached its 60 s and stopped;\nsaved as\n~/V.gif (60.0 s, 900 KB)"},
      {"velmor: could not record the drawing in /home/ann/Pictures: Permission denied",
       "Could not record the drawing in\n~/Pictures: Permission denied"},
      {"velmor: could not record the drawing in /home/annie/x: No space left on device",
       "Could not record the drawing in\n/home/annie/x: No space left on device"},
  };
  for (const auto& c : cases) EXPECT_EQ(RecordingWindowText(c.line, "/home/ann/"), c.shown) << c.line;
}
