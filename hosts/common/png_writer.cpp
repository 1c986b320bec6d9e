// The PNG encoder: libpng writing through our own write function into a
// file descriptor. libpng reports errors by longjmp, so everything that
// lives across its calls is plain data owned by the caller.
#include "hosts/common/png_writer.h"

#include <fcntl.h>
#include <png.h>
#include <unistd.h>

#include <cerrno>
#include <csetjmp>
#include <cstring>
#include <system_error>
#include <vector>

#include "machine/picture.h"

namespace {

// Encodes a picture in memory as a PNG and writes it to a descriptor. The rows are first converted
// into vectors that WritePng owns; Encode then drives libpng, which calls back WriteBytes for
// output and OnError for failures. One Sink is shared by all of them: it carries the descriptor in
// and the reason for a failure out. An error jumps back into Encode, which frees libpng's
// structures and returns false, and WritePng turns the Sink into words.
struct Sink {
  int fd = -1;
  int writeErrno = 0;      // the errno of the write that failed
  char message[128] = {};  // libpng's message for any other error
};

// Loops because write may take only part of the block. An interrupted write is tried again, and a
// write of 0 bytes counts as EIO, so the loop cannot spin without progress. png_error does not
// return.
void WriteBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* sink = static_cast<Sink*>(png_get_io_ptr(png));
  while (length > 0) {
    const ssize_t n = ::write(sink->fd, data, length);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      sink->writeErrno = n < 0 ? errno : EIO;
      png_error(png, "write failed");
    }
    data += n;
    length -= static_cast<size_t>(n);
  }
}

// Nothing is buffered here, so there is nothing to flush. The function must still exist: given a
// null one, libpng may use its default, which takes the io pointer for a FILE.
void Flush(png_structp) {}

[[noreturn]] void OnError(png_structp png, png_const_charp message) {
  auto* sink = static_cast<Sink*>(png_get_error_ptr(png));
  // The last byte is left alone: message starts zeroed, so a text cut at 127 characters still ends
  // in a null.
  std::strncpy(sink->message, message, sizeof sink->message - 1);
  png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}  // nothing to tell the user

// The encoding proper: only plain data here, since an error jumps out of it.
bool Encode(Sink& sink, int width, int height, PngPixels kind, png_bytep* rows, const char* textKey, const char* text) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &sink, OnError, OnWarning);
  if (png == nullptr) {
    std::strncpy(sink.message, "out of memory", sizeof sink.message - 1);
    return false;
  }
  png_infop info = png_create_info_struct(png);
  // Errors from the calls below land here a second time, with setjmp's answer not 0. png and info
  // are set before the setjmp and not changed after it, so both can still be relied on for the
  // clean-up.
  if (info == nullptr || setjmp(png_jmpbuf(png)) != 0) {
    png_destroy_write_struct(&png, &info);
    // A failed png_create_info_struct comes here without a call to OnError, so the message is
    // still empty.
    if (sink.message[0] == '\0') std::strncpy(sink.message, "out of memory", sizeof sink.message - 1);
    return false;
  }
  png_set_write_fn(png, &sink, WriteBytes, Flush);
  const int type = kind == PngPixels::Colours ? PNG_COLOR_TYPE_PALETTE
                   : kind == PngPixels::Rgba  ? PNG_COLOR_TYPE_RGBA
                                              : PNG_COLOR_TYPE_RGB;
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, type,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_color colours[16];
  if (kind == PngPixels::Colours) {
    for (int i = 0; i < 16; ++i)
      colours[i] = png_color{static_cast<png_byte>(Palette[i] >> 16), static_cast<png_byte>(Palette[i] >> 8),
                             static_cast<png_byte>(Palette[i])};
    png_set_PLTE(png, info, colours, 16);
  }
  png_text chunk{};
  if (textKey != nullptr && text != nullptr) {  // one tEXt chunk
    chunk.compression = PNG_TEXT_COMPRESSION_NONE;
    chunk.key = const_cast<png_charp>(textKey);
    chunk.text = const_cast<png_charp>(text);
    png_set_text(png, info, &chunk, 1);
  }
  png_set_rows(png, info, rows);
  png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

// The rows as libpng takes them: colour numbers as they are, words as bytes
// R, G, B (and A).
void MakeRows(const PngPicture& p, std::vector<png_byte>& bytes, std::vector<png_bytep>& rows) {
  const size_t w = static_cast<size_t>(p.width);
  const size_t channels = p.kind == PngPixels::Colours ? 1 : p.kind == PngPixels::Rgb ? 3 : 4;
  bytes.resize(w * static_cast<size_t>(p.height) * channels);
  rows.resize(static_cast<size_t>(p.height));
  for (size_t y = 0; y < rows.size(); ++y) {
    // The rows are packed without padding: 640 pixels of Rgb make 1920 bytes, so row 2 starts at
    // byte 3840. The pointers hold because bytes is not resized again.
    png_bytep row = bytes.data() + y * w * channels;
    rows[y] = row;
    if (p.kind == PngPixels::Colours) {
      std::memcpy(row, static_cast<const uint8_t*>(p.pixels) + y * w, w);
      continue;
    }
    const uint32_t* in = static_cast<const uint32_t*>(p.pixels) + y * w;
    for (size_t x = 0; x < w; ++x) {
      png_bytep out = row + x * channels;
      // The casts keep the low byte of each shift: 0xFF112233 gives 11, 22, 33 and, for Rgba, FF.
      out[0] = static_cast<png_byte>(in[x] >> 16);
      out[1] = static_cast<png_byte>(in[x] >> 8);
      out[2] = static_cast<png_byte>(in[x]);
      if (channels == 4) out[3] = static_cast<png_byte>(in[x] >> 24);
    }
  }
}

}  // namespace

bool WritePng(int fd, const PngPicture& picture, std::string& error) {
  if (picture.width <= 0 || picture.height <= 0 || picture.pixels == nullptr) {
    error = "empty picture";
    return false;
  }
  std::vector<png_byte> bytes;
  std::vector<png_bytep> rows;
  MakeRows(picture, bytes, rows);
  Sink sink;
  sink.fd = fd;
  if (Encode(sink, picture.width, picture.height, picture.kind, rows.data(), picture.textKey, picture.text))
    return true;
  // A failed write also leaves "write failed" in message, so the errno is looked at first for the
  // more exact reason.
  error = sink.writeErrno != 0 ? std::generic_category().message(sink.writeErrno) : std::string(sink.message);
  return false;
}

bool WritePngFile(const std::string& path, const PngPicture& picture, std::string& error) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = std::generic_category().message(errno);
    return false;
  }
  const bool written = WritePng(fd, picture, error);
  // close runs whether or not the writing worked, and can itself report a late write error. Its
  // error counts only after a good write, so an earlier reason is not overwritten.
  if (::close(fd) != 0 && written) {
    error = std::generic_category().message(errno);
    return false;
  }
  return written;
}
