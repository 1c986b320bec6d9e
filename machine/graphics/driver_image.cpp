// The EGA/VGA display driver image, compiled into the program, and its check
// on registration. The image carries a header: signature, version, its own
// length, the mode's geometry and a checksum of the body.
#include <cstring>

#include "machine/graphics/image_bytes.h"
#include "machine/graphics/result_codes.h"
#include "machine/graphics/surface.h"

using namespace machine;

namespace {

constexpr char Signature[8] = {'V', 'L', 'M', 'D', 'R', 'V', 0x1A, 0};
constexpr int HeaderSize = 24;

struct DriverImage {
  uint8_t bytes[HeaderSize + 16];
  constexpr DriverImage() : bytes{} {
    const char body[16] = {'E', 'G', 'A', '/', 'V', 'G', 'A', ' ', '6', '4', '0', 'x', '3', '5', '0', 0};
    for (int i = 0; i < 8; ++i) bytes[i] = static_cast<uint8_t>(Signature[i]);
    auto put16 = [this](int at, unsigned v) {
      bytes[at] = static_cast<uint8_t>(v);
      bytes[at + 1] = static_cast<uint8_t>(v >> 8);
    };
    put16(8, 1);                                    // version
    put16(10, HeaderSize);                          // where the body starts
    put16(12, sizeof bytes), put16(14, 0);          // whole length
    put16(16, 640), put16(18, 350), put16(20, 16);  // pixels, pixels, colours
    unsigned sum = 0;
    for (int i = 0; i < 16; ++i) {
      bytes[HeaderSize + i] = static_cast<uint8_t>(body[i]);
      sum += static_cast<uint8_t>(body[i]);
    }
    put16(22, sum & 0xFFFF);
  }
};

constexpr DriverImage Driver;

}  // namespace

std::span<const uint8_t> DisplayDriverImage() {
  const std::span<const uint8_t> substitute = Substitutes.driver;
  return substitute.data() ? substitute : std::span<const uint8_t>{Driver.bytes, sizeof Driver.bytes};
}

void SubstituteDriverImage(std::span<const uint8_t> image) { Substitutes.driver = image; }

int registerbgidriver(std::span<const uint8_t> image) {
  const uint8_t* p = image.data();
  if (image.size() < HeaderSize || std::memcmp(p, Signature, sizeof Signature) != 0) return grInvalidDriver;
  const uint32_t length = ImageLong(p + 12);
  const uint16_t bodyAt = ImageWord(p + 10);
  if (ImageWord(p + 8) != 1 || length > image.size() || bodyAt < HeaderSize || bodyAt > length) return grInvalidDriver;
  if (ImageWord(p + 16) != PictureWidth || ImageWord(p + 18) != PictureHeight || ImageWord(p + 20) != 16)
    return grInvalidDriver;
  if (ImageChecksum(p, bodyAt, length) != ImageWord(p + 22)) return grInvalidDriver;
  Surface.driverRegistered = true;
  return 0;
}
