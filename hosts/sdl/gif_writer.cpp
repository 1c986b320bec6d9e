// The recording's GIF through giflib's streaming encoder.
#include "hosts/sdl/gif_writer.h"

#include <gif_lib.h>

#include <vector>

#include "machine/picture.h"

// Streams a GIF through giflib, whose bytes come back through Write to the caller's output
// function. Open must succeed before Put, which uses gif_ unchecked, and Close comes last. The
// first refused write sets outputFailed_, which is not cleared again and decides the error text
// from then on. A writer dropped before Close has its giflib handle released here.
GifWriter::~GifWriter() {
  if (gif_ != nullptr) EGifCloseFile(gif_, nullptr);
}

// Returning 0 instead of the count tells giflib the write failed. After one refusal the output is
// not called again, so no bytes can follow a gap.
int GifWriter::Write(GifFileType* gif, const uint8_t* bytes, int count) {
  auto* self = static_cast<GifWriter*>(gif->UserData);
  if (self->outputFailed_ || !self->output_(bytes, static_cast<size_t>(count))) {
    self->outputFailed_ = true;
    return 0;
  }
  self->bytes_ += static_cast<size_t>(count);
  return count;
}

// Returns false so that callers can fail in one statement. A refused output takes precedence over
// giflib's code, which would only be its consequence.
bool GifWriter::Failed(const char* what, int code, std::string& error) {
  error = outputFailed_ ? std::string("could not write the file") : std::string(what) + ": " + GifErrorString(code);
  return false;
}

bool GifWriter::Open(std::string& error) {
  int code = 0;
  gif_ = EGifOpen(this, &GifWriter::Write, &code);
  if (gif_ == nullptr) return Failed("could not start the GIF", code, error);
  // GifMakeMapObject accepts only a power of two as the count. Entries past the 16 colours stay
  // black.
  GifColorType colours[GifColours] = {};
  // Each cast keeps the low 8 bits: 0xAA5500 gives AA, 55 and 00.
  for (int c = 0; c < 16; ++c)
    colours[c] = GifColorType{static_cast<GifByteType>(Palette[c] >> 16), static_cast<GifByteType>(Palette[c] >> 8),
                              static_cast<GifByteType>(Palette[c])};
  ColorMapObject* map = GifMakeMapObject(GifColours, colours);
  if (map == nullptr) return Failed("no memory for the colour table", E_GIF_ERR_NOT_ENOUGH_MEM, error);
  // Must precede the screen descriptor, since that call writes the version stamp.
  EGifSetGifVersion(gif_, true);
  const bool screen = EGifPutScreenDesc(gif_, PictureWidth, PictureHeight, 8, 0, map) == GIF_OK;
  GifFreeMapObject(map);  // the screen keeps a copy
  if (!screen) return Failed("could not write the GIF's screen", gif_->Error, error);
  // Loop for ever: the application extension "NETSCAPE2.0" with its
  // sub-block 1, then the loop count 0 (16 bits, least significant first).
  static constexpr GifByteType loop[3] = {1, 0, 0};
  if (EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE) != GIF_OK ||
      EGifPutExtensionBlock(gif_, 11, "NETSCAPE2.0") != GIF_OK || EGifPutExtensionBlock(gif_, 3, loop) != GIF_OK ||
      EGifPutExtensionTrailer(gif_) != GIF_OK)
    return Failed("could not write the loop", gif_->Error, error);
  return true;
}

bool GifWriter::Put(const GifFrame& frame, std::string& error) {
  GraphicsControlBlock control{};
  control.DisposalMode = DISPOSE_DO_NOT;
  control.UserInputFlag = false;
  control.DelayTime = frame.delayCs;
  control.TransparentColor = frame.transparent ? TransparentIndex : NO_TRANSPARENT_COLOR;
  GifByteType block[4];
  const size_t length = EGifGCBToExtension(&control, block);
  if (EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), block) != GIF_OK)
    return Failed("could not write a frame's delay", gif_->Error, error);
  // No interlacing and no colour table of its own: the frame uses the screen's.
  if (EGifPutImageDesc(gif_, frame.x, frame.y, frame.width, frame.height, false, nullptr) != GIF_OK)
    return Failed("could not start a frame", gif_->Error, error);
  // giflib takes the pixels as writable, but only reads them.
  auto* pixels = const_cast<GifPixelType*>(frame.pixels.data());
  // All rows go in one call, so pixels must hold at least width * height entries.
  if (EGifPutLine(gif_, pixels, frame.width * frame.height) != GIF_OK)
    return Failed("could not write a frame", gif_->Error, error);
  return true;
}

bool GifWriter::Close(std::string& error) {
  int code = 0;
  GifFileType* gif = gif_;
  // Cleared first, so the destructor does not close the handle a second time.
  gif_ = nullptr;
  if (EGifCloseFile(gif, &code) != GIF_OK) return Failed("could not end the GIF", code, error);
  // Reports a refused write even when giflib's close succeeds; the empty text and code 0 are not
  // used then.
  return !outputFailed_ || Failed("", 0, error);
}
