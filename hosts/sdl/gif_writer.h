// The recording's GIF file, written with giflib as its frames come: a
// 640 × 350 GIF89a with one colour table (the 16 colours, then the
// transparent entry), the NETSCAPE2.0 extension that loops it for ever, and
// for each frame (hosts/common/recording.h) a graphic control block (its
// delay, the transparent entry where some pixels are left as they were,
// nothing disposed: each frame lies on the ones before) and the image of
// its rectangle. The bytes go to a function of the caller's.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "hosts/common/recording.h"

struct GifFileType;

class GifWriter {
 public:
  // Takes the bytes in order; false when they could not be written (the
  // writer then fails).
  using Output = std::function<bool(const uint8_t* bytes, size_t count)>;

  explicit GifWriter(Output output) : output_(std::move(output)) {}
  ~GifWriter();
  GifWriter(const GifWriter&) = delete;
  GifWriter& operator=(const GifWriter&) = delete;

  // The header, the colour table and the loop; false with `error` set.
  bool Open(std::string& error);
  bool Put(const GifFrame& frame, std::string& error);
  // The trailer; the writer is done.
  bool Close(std::string& error);
  size_t Bytes() const { return bytes_; }  // written so far

 private:
  static int Write(GifFileType* gif, const uint8_t* bytes, int count);
  bool Failed(const char* what, int code, std::string& error);

  Output output_;
  GifFileType* gif_ = nullptr;
  size_t bytes_ = 0;
  bool outputFailed_ = false;
};
