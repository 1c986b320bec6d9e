// The PNG encoder: libpng writing through our own write function into a
// file descriptor. libpng reports errors by longjmp, so everything that
// lives across its calls is plain data owned by the caller.
#include "hosts/sdl/png_file.h"

#include <png.h>
#include <unistd.h>

#include <cerrno>
#include <csetjmp>
#include <cstring>
#include <system_error>
#include <vector>

namespace {

struct Sink {
  int fd = -1;
  int writeErrno = 0;      // the errno of the write that failed
  char message[128] = {};  // libpng's message for any other error
};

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

void Flush(png_structp) {}

[[noreturn]] void OnError(png_structp png, png_const_charp message) {
  auto* sink = static_cast<Sink*>(png_get_error_ptr(png));
  std::strncpy(sink->message, message, sizeof sink->message - 1);
  png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}  // nothing to tell the user

// The encoding proper: only plain data here, since an error jumps out of it.
bool Encode(Sink& sink, int width, int height, png_bytep* rows) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &sink, OnError, OnWarning);
  if (png == nullptr) {
    std::strncpy(sink.message, "out of memory", sizeof sink.message - 1);
    return false;
  }
  png_infop info = png_create_info_struct(png);
  if (info == nullptr || setjmp(png_jmpbuf(png)) != 0) {
    png_destroy_write_struct(&png, &info);
    if (sink.message[0] == '\0') std::strncpy(sink.message, "out of memory", sizeof sink.message - 1);
    return false;
  }
  png_set_write_fn(png, &sink, WriteBytes, Flush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_rows(png, info, rows);
  png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool WritePng(int fd, int width, int height, const uint32_t* pixels, std::string& error) {
  if (width <= 0 || height <= 0) {
    error = "empty picture";
    return false;
  }
  const size_t w = static_cast<size_t>(width);
  std::vector<png_byte> bytes(w * static_cast<size_t>(height) * 3);
  std::vector<png_bytep> rows(static_cast<size_t>(height));
  for (size_t y = 0; y < rows.size(); ++y) {
    png_bytep row = bytes.data() + y * w * 3;
    rows[y] = row;
    const uint32_t* in = pixels + y * w;
    for (size_t x = 0; x < w; ++x) {
      row[3 * x] = static_cast<png_byte>(in[x] >> 16);
      row[3 * x + 1] = static_cast<png_byte>(in[x] >> 8);
      row[3 * x + 2] = static_cast<png_byte>(in[x]);
    }
  }
  Sink sink;
  sink.fd = fd;
  if (Encode(sink, width, height, rows.data())) return true;
  error = sink.writeErrno != 0 ? std::generic_category().message(sink.writeErrno) : std::string(sink.message);
  return false;
}
