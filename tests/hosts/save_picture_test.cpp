// A saved picture's pieces: the file's name for a local time and the suffix
// a taken name gets, in a folder of the test's own; the PNG encoder against
// a decoder of the test's own and against a full disk; one whole save and
// its line; and where the pictures folder is found.
#include "hosts/sdl/save_picture.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "hosts/common/palette_pixels.h"
#include "hosts/common/png_writer.h"
#include "hosts/sdl/picture_file.h"
#include "hosts/sdl/pictures_folder.h"
#include "machine/picture.h"
#include "tests/support/png.h"

namespace fs = std::filesystem;

namespace {

// A folder of the test's own, removed afterwards.
class TempFolder {
 public:
  // mkdtemp makes the folder and writes its unique name over the six X characters in place, so the
  // pattern has to be a writable string and not a literal.
  TempFolder() {
    std::string pattern = (fs::temp_directory_path() / "velmor-test-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data());
  }
  // Removal is recursive, so a test may leave files and nested folders behind, as the picture and
  // configuration tests do.
  ~TempFolder() { fs::remove_all(path_); }
  const std::string& Path() const { return path_; }
  // Directory iteration has no set order; sorting gives the same list on each run.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(path_)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  std::string path_;
};

// The temporary stream closes at the end of the statement, so the text is in the file before the
// caller goes on. An existing file is truncated, which the pictures folder test uses to replace
// its configuration.
void WriteFile(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// A file that can't be opened reads as an empty string; DecodePng then stops at the signature
// check.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Builds the broken-down time directly, without mktime, so no time zone comes into it. Years count
// from 1900 and months from 0: December 2026 is stored as 126 and 11.
std::tm Local(int year, int month, int day, int hour, int minute, int second) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  return t;
}

// A PNG file of 8-bit RGB decoded here from the format itself (zlib for
// the compressed stream; libpng stays with the desktop host, and the
// end-to-end tests decode the saved files with it): every chunk's CRC,
// the header, the five row filters.
struct Decoded {
  // Set only after the last row is decoded; until then a returned value is a failure and message
  // holds the reason.
  bool ok = false;
  uint32_t width = 0, height = 0;
  std::vector<uint8_t> rgb;
  std::string message;
};

// PNG stores its numbers with the high byte first. Each byte is widened before the shift, since a
// byte of 0x80 or more shifted by 24 would not fit a signed int.
uint32_t BigEndian(const uint8_t* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// Works in three passes: walk the chunks and gather the compressed bytes, inflate them in one go,
// then undo the row filters from top to bottom. The first thing found wrong ends the decoding with
// its reason.
Decoded DecodePng(const std::string& path) {
  Decoded d;
  const auto fail = [&d](const std::string& why) {
    d.message = why;
    return d;
  };
  const std::string file = ReadFile(path);
  const auto* data = reinterpret_cast<const uint8_t*>(file.data());
  if (file.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) return fail("no PNG signature");
  std::vector<uint8_t> compressed;
  bool ended = false;
  // A chunk is a 4-byte length, a 4-byte type, the body and a 4-byte CRC, so 12 bytes is the least
  // one can take, and IEND with its empty body takes just that. Bytes after IEND are not looked
  // at.
  for (size_t pos = 8; pos + 12 <= file.size() && !ended;) {
    const uint32_t length = BigEndian(data + pos);
    // Must come before the body and its CRC are touched, because the length is whatever the file
    // says.
    if (pos + 12 + length > file.size()) return fail("a chunk runs past the end");
    const std::string type = file.substr(pos + 4, 4);
    const uint8_t* body = data + pos + 8;
    // The CRC covers the type and the body but not the length, so the sum over the four type bytes
    // is the start value for the sum over the body.
    if (crc32(crc32(0, data + pos + 4, 4), body, length) != BigEndian(body + length)) return fail("bad CRC in " + type);
    if (type == "IHDR") {
      d.width = BigEndian(body);
      d.height = BigEndian(body + 4);
      // The 13 header bytes hold width and height in 0 to 7, then the bit depth in 8, the colour
      // type in 9 (2 is plain RGB) and the interlace method in 12. The row arithmetic below holds
      // for this one layout only.
      if (length != 13 || body[8] != 8 || body[9] != 2 || body[12] != 0) return fail("not 8-bit RGB without interlace");
    } else if (type == "IDAT") {
      // The IDAT bodies are slices of a single zlib stream, cut at arbitrary places, so they are
      // joined before anything is inflated.
      compressed.insert(compressed.end(), body, body + length);
    } else if (type == "IEND") {
      ended = true;
    }
    pos += 12 + length;
  }
  // The width starts at 0, so a file without IHDR is caught here too.
  if (!ended || d.width == 0) return fail("no IHDR or IEND");
  const size_t stride = size_t{d.width} * 3;
  // Each row has one filter byte ahead of its pixels: 37 x 23 pixels make (111 + 1) * 23 = 2576
  // bytes.
  std::vector<uint8_t> raw((stride + 1) * d.height);
  uLongf rawSize = raw.size();
  // rawSize goes in as the room available and comes back as the bytes written. Too long a stream
  // fails in uncompress, and one that ends early but cleanly is caught by the size comparison.
  if (uncompress(raw.data(), &rawSize, compressed.data(), compressed.size()) != Z_OK || rawSize != raw.size())
    return fail("the image data does not inflate to its size");
  d.rgb.assign(stride * d.height, 0);
  for (size_t y = 0; y < d.height; ++y) {
    const uint8_t filter = raw[y * (stride + 1)];
    const uint8_t* in = raw.data() + y * (stride + 1) + 1;
    uint8_t* out = d.rgb.data() + y * stride;
    const uint8_t* up = y > 0 ? out - stride : nullptr;
    for (size_t i = 0; i < stride; ++i) {
      // The neighbours are the same channel of the pixel to the left (a), above (b) and above left
      // (c), read from bytes already decoded. Outside the picture they count as 0, so the first
      // row and the first pixel need no case of their own.
      const int a = i >= 3 ? out[i - 3] : 0, b = up ? up[i] : 0, c = up && i >= 3 ? up[i - 3] : 0;
      int predicted = 0;
      switch (filter) {
        case 0: break;
        case 1: predicted = a; break;
        case 2: predicted = b; break;
        // The sum is an int and doesn't wrap at 255: 200 and 100 average to 150.
        case 3: predicted = (a + b) / 2; break;
        case 4: {
          // The Paeth predictor takes the neighbour closest to a + b - c, with ties going to a,
          // then b. For a = 10, b = 20, c = 12 the estimate is 18, the distances are 8, 2 and 6,
          // and b is taken.
          const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
          predicted = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
          break;
        }
        default: return fail("unknown row filter");
      }
      // Filtered bytes are differences modulo 256, so the cast has to wrap: 250 plus a prediction
      // of 10 gives 4.
      out[i] = static_cast<uint8_t>(in[i] + predicted);
    }
  }
  d.ok = true;
  return d;
}

// The same picture as RGB bytes, for comparing with what libpng decodes.
std::vector<uint8_t> RgbOf(const std::vector<uint32_t>& pixels) {
  std::vector<uint8_t> rgb;
  // The top byte, alpha, is left out: 0xFF123456 becomes 0x12, 0x34, 0x56.
  for (const uint32_t p : pixels) rgb.insert(rgb.end(), {uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p)});
  return rgb;
}

// ---- names ----

TEST(PictureFile, NameIsTheLocalTimeAndTheCopy) {
  const struct {
    std::tm when;
    int copy;
    const char* name;
  } cases[] = {
      {Local(2026, 12, 25, 15, 4, 5), 1, "Velmor 2026-12-25 15-04-05.png"},
      {Local(2026, 1, 2, 0, 0, 0), 2, "Velmor 2026-01-02 00-00-00 (2).png"},
      {Local(1999, 12, 31, 23, 59, 59), 3, "Velmor 1999-12-31 23-59-59 (3).png"},
      {Local(2030, 6, 9, 9, 9, 9), 1000, "Velmor 2030-06-09 09-09-09 (1000).png"},
  };
  // Copy 1 is the plain name, and the number in brackets appears from 2 on, without padding, while
  // the date and time fields are padded to two digits.
  for (const auto& c : cases) EXPECT_EQ(PictureFileName(c.when, c.copy), c.name);
}

TEST(PictureFile, TakesTheFirstFreeNameAndOverwritesNothing) {
  TempFolder folder;
  const std::tm when = Local(2026, 12, 25, 15, 4, 5);
  const std::string base = folder.Path() + "/Velmor 2026-12-25 15-04-05";
  // Taken: the plain name and (3), by someone else; (2) is free.
  WriteFile(base + ".png", "first");
  WriteFile(base + " (3).png", "third");
  // Each call leaves an empty file that takes its name, so the search moves on: (2) is free, then
  // (3) belongs to someone else and (4) follows, then (5).
  for (const char* want : {" (2).png", " (4).png", " (5).png"}) {
    std::string path;
    const int fd = CreatePictureFile(folder.Path(), when, path);
    ASSERT_GE(fd, 0) << want;
    EXPECT_EQ(path, base + want);
    ::close(fd);
  }
  EXPECT_EQ(ReadFile(base + ".png"), "first");
  EXPECT_EQ(ReadFile(base + " (3).png"), "third");
  // A folder named as a free picture would be is a taken name too.
  fs::create_directory(base + " (6).png");
  std::string path;
  const int fd = CreatePictureFile(folder.Path() + "/", when, path);  // a trailing slash makes no double one
  ASSERT_GE(fd, 0);
  EXPECT_EQ(path, base + " (7).png");
  ::close(fd);
}

TEST(PictureFile, MissingFolderSaysWhy) {
  TempFolder folder;
  std::string path;
  // Cleared first, so that an ENOENT left over from an earlier call can't satisfy the check below.
  errno = 0;
  EXPECT_EQ(CreatePictureFile(folder.Path() + "/gone", Local(2026, 1, 1, 0, 0, 0), path), -1);
  EXPECT_EQ(errno, ENOENT);
}

// ---- the encoder ----

TEST(PngFile, RoundTrip) {
  // Odd sizes, every palette colour and in-between shades, each channel on its own.
  const struct { int w, h; } sizes[] = {{1, 1}, {37, 23}, {SavedWidth, SavedHeight}};
  for (const auto& size : sizes) {
    std::vector<uint32_t> pixels(static_cast<size_t>(size.w) * size.h);
    // Two pixels in three get a product that varies in all four bytes, alpha included: i = 1 gives
    // 0x9E3779B1, which has to come back as 0x37, 0x79, 0xB1.
    for (size_t i = 0; i < pixels.size(); ++i)
      pixels[i] = (i % 3 == 0) ? (0xFF000000u | Palette[i % 16]) : static_cast<uint32_t>(i * 2654435761u);
    TempFolder folder;
    const std::string path = folder.Path() + "/p.png";
    // WritePng gets an open descriptor, and the test closes it itself before the file is read
    // back.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    ASSERT_GE(fd, 0);
    std::string error;
    EXPECT_TRUE(WritePng(fd, PngPicture{pixels.data(), size.w, size.h, PngPixels::Rgb}, error)) << error;
    ::close(fd);
    const Decoded d = DecodePng(path);
    ASSERT_TRUE(d.ok) << d.message;
    EXPECT_EQ(d.width, static_cast<uint32_t>(size.w));
    EXPECT_EQ(d.height, static_cast<uint32_t>(size.h));
    // Compared as a bool, so a mismatch reports the picture's size and not the contents of two
    // long vectors.
    EXPECT_TRUE(d.rgb == RgbOf(pixels)) << size.w << "x" << size.h;  // alpha dropped, channels in order
  }
}

TEST(PngFile, ColourNumbersAndTransparencyReadBack) {
  // The indexed kind (the tests' pictures) and RGBA (the icons), read back
  // through libpng as colour numbers and opacity.
  const int w = 37, h = 23;
  std::vector<uint8_t> colours(static_cast<size_t>(w) * h);
  std::vector<uint32_t> rgba(colours.size());
  for (size_t i = 0; i < colours.size(); ++i) {
    // 7 and 16 share no factor, so 16 pixels in a row go through all 16 colours: 0, 7, 14, 5 and
    // so on.
    colours[i] = static_cast<uint8_t>(i * 7 % 16);
    rgba[i] = i % 3 == 0 ? 0u : ColourPixel(colours[i]);  // every third pixel transparent
  }
  TempFolder folder;
  for (const PngPixels kind : {PngPixels::Colours, PngPixels::Rgba}) {
    const std::string path = folder.Path() + (kind == PngPixels::Colours ? "/c.png" : "/a.png");
    std::string error;
    // The two arrays have different element types; casting one side to const void* gives the
    // conditional a common type.
    const void* pixels = kind == PngPixels::Colours ? static_cast<const void*>(colours.data()) : rgba.data();
    ASSERT_TRUE(WritePngFile(path, PngPicture{pixels, w, h, kind}, error)) << error;
    std::vector<uint8_t> back, opaque;
    int bw = 0, bh = 0;
    // These checks end the test on failure, because the loop below indexes the vectors by the
    // expected pixel count.
    ASSERT_TRUE(ReadPng(path, back, bw, bh, &opaque));
    ASSERT_EQ(bw, w);
    ASSERT_EQ(bh, h);
    for (size_t i = 0; i < colours.size(); ++i) {
      // The indexed picture has no transparent pixels. In the RGBA one a transparent pixel was
      // written as 0, its colour already lost, so only its opacity is compared.
      const bool shown = kind == PngPixels::Colours || i % 3 != 0;
      EXPECT_EQ(opaque[i], shown ? 1 : 0) << i;
      if (shown) {
        EXPECT_EQ(back[i], colours[i]) << i;
      }
    }
  }
}

TEST(PngFile, AFileThatCannotBeMadeSaysWhy) {
  const uint8_t pixel = 0;
  std::string error;
  EXPECT_FALSE(WritePngFile("/nonexistent-folder/p.png", PngPicture{&pixel, 1, 1, PngPixels::Colours}, error));
  EXPECT_EQ(error, "No such file or directory");
}

TEST(PngFile, FullDiskSaysSo) {
  // On Linux this device opens normally and then fails each write with ENOSPC, so the error arises
  // during writing and not at the open.
  const int fd = ::open("/dev/full", O_WRONLY);
  if (fd < 0) GTEST_SKIP() << "no /dev/full";
  // A single colour compresses to very little, so an encoder that buffers its output may meet the
  // error only at the final flush and still has to return false.
  std::vector<uint32_t> pixels(64 * 64, 0xFF123456u);
  std::string error;
  EXPECT_FALSE(WritePng(fd, PngPicture{pixels.data(), 64, 64, PngPixels::Rgb}, error));
  EXPECT_EQ(error, "No space left on device");
  ::close(fd);
}

// ---- a whole save ----

TEST(SavePicture, WritesTheShownPictureAndSaysWhere) {
  TempFolder folder;
  std::vector<uint8_t> drawing(PicturePixels);
  // Bands seven pixels wide that shift with each 640-pixel row: pixel 7 has colour 1, and pixel
  // 640, the start of the second row, has (91 + 1) % 16 = 12. A slipped row or column would show
  // in the comparison.
  for (size_t i = 0; i < drawing.size(); ++i) drawing[i] = static_cast<uint8_t>((i / 7 + i / 640) % 16);
  ::setenv("TZ", "UTC", 1);
  ::tzset();
  // The file name uses local time, so the expected 15-00-00 holds only with the zone pinned to UTC
  // above.
  const std::time_t when = 1798210800;  // 2026-12-25 15:00:00 UTC
  const SaveReport report = SavePictureIn(folder.Path(), drawing.data(), when);
  const std::string path = folder.Path() + "/Velmor 2026-12-25 15-00-00.png";
  EXPECT_EQ(report.line, "velmor: saved the picture as " + path);
  // No home folder was passed here, so the message shows the folder in full.
  EXPECT_EQ(report.message, "Saved Velmor 2026-12-25 15-00-00.png\nin " + folder.Path());
  const Decoded d = DecodePng(path);
  ASSERT_TRUE(d.ok) << d.message;
  EXPECT_EQ(d.width, static_cast<uint32_t>(SavedWidth));
  EXPECT_EQ(d.height, static_cast<uint32_t>(SavedHeight));
  EXPECT_TRUE(d.rgb == RgbOf(ShownPicture(drawing.data())));
  // The same second again: a second file beside the first.
  // In the window the home folder is ~.
  const SaveReport again = SavePictureIn(folder.Path(), drawing.data(), when, folder.Path());
  EXPECT_EQ(again.line, "velmor: saved the picture as " + folder.Path() + "/Velmor 2026-12-25 15-00-00 (2).png");
  EXPECT_EQ(again.message, "Saved Velmor 2026-12-25 15-00-00 (2).png\nin ~");
  // Also shows that a save leaves no working file beside the two pictures.
  EXPECT_EQ(folder.Names().size(), 2u);
}

TEST(SavePicture, FailureSaysWhyInOneLine) {
  TempFolder folder;
  std::vector<uint8_t> drawing(PicturePixels, 3);
  const struct {
    std::string folder, line, message;
  } cases[] = {
      {folder.Path() + "/gone",
       "velmor: could not save the picture in " + folder.Path() + "/gone: No such file or directory",
       "Could not save the picture in ~/gone:\nNo such file or directory"},
      {"", "velmor: could not save the picture: no pictures folder, and HOME is not set",
       "Could not save the picture:\nno pictures folder, and HOME is not set"},
  };
  for (const auto& c : cases) {
    // The time can be 0 because no case gets as far as naming a file. The home passed is the
    // test's folder, so the message shortens it to ~ while the line keeps the full path.
    const SaveReport r = SavePictureIn(c.folder, drawing.data(), 0, folder.Path());
    EXPECT_EQ(r.line, c.line);
    EXPECT_EQ(r.message, c.message);
  }
  EXPECT_TRUE(folder.Names().empty());
}

TEST(SavePicture, HomeShortenedToTilde) {
  const struct {
    const char *path, *home, *shown;
  } cases[] = {
      {"/home/ann/Pictures", "/home/ann", "~/Pictures"},
      {"/home/ann", "/home/ann", "~"},
      {"/home/ann/Pictures", "/home/ann/", "~/Pictures"},           // HOME with a trailing slash
      {"/home/anna/Pictures", "/home/ann", "/home/anna/Pictures"},  // another folder that only starts alike
      {"/srv/pictures", "/home/ann", "/srv/pictures"},
      {"/home/ann/Pictures", "", "/home/ann/Pictures"},
      {"/home/ann/Pictures", "/", "/home/ann/Pictures"},
  };
  // Home has to match up to a path separator, not merely as leading text. An empty home or the
  // root shortens nothing.
  for (const auto& c : cases) EXPECT_EQ(ShortenedPath(c.path, c.home), c.shown) << c.path << " with HOME " << c.home;
}

// ---- the folder ----

// The pictures folder as the user's XDG configuration names it, when that
// folder exists; HOME otherwise.
TEST(PicturesFolder, ConfiguredFolderOrHome) {
  TempFolder home;
  const std::string config = home.Path() + "/.config", pictures = home.Path() + "/Bilder mit Leerzeichen";
  fs::create_directory(config);
  // The tool has to expand $HOME inside the quotes, and the spaces in the name have to survive the
  // reading of its output.
  WriteFile(config + "/user-dirs.dirs", "XDG_PICTURES_DIR=\"$HOME/Bilder mit Leerzeichen\"\n");
  ::setenv("HOME", home.Path().c_str(), 1);
  ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  // The lookup depends on HOME and XDG_CONFIG_HOME, so both are set before this first call.
  if (AskXdgUserDir().empty()) GTEST_SKIP() << "xdg-user-dir is not installed";
  // The configured name is reported even though the folder doesn't exist yet; testing for
  // existence is left to PicturesFolder.
  EXPECT_EQ(AskXdgUserDir(), pictures);
  EXPECT_EQ(PicturesFolder(), home.Path()) << "named but missing: HOME";
  fs::create_directory(pictures);
  // Only the folder's existence has changed since the last call, so the answer has to be worked
  // out afresh each time.
  EXPECT_EQ(PicturesFolder(), pictures);
  WriteFile(config + "/user-dirs.dirs", "XDG_PICTURES_DIR=\"relative/place\"\n");
  EXPECT_EQ(PicturesFolder(), home.Path()) << "a relative path: HOME";
}

}  // namespace
