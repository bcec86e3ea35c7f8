// Fuzz target: JPEG files. A file either fails with a reason, leaving the bitmap, or decodes
// to a picture within the size limits; nothing exits, throws or reads outside the bytes.
#include "fuzz/fuzz_check.h"
#include "platform/image.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const platform::Bitmap untouched(1, 1, 0x123456);
  platform::Bitmap picture = untouched;
  std::string error;
  if (!platform::decode_jpeg(fuzz::bytes_of(data, size), picture, error)) {
    fuzz::check(!error.empty(), "a failed decode gives a reason");
    fuzz::check(picture == untouched, "a failed decode leaves the bitmap");
    return 0;
  }
  fuzz::check(picture.width() > 0 && picture.height() > 0, "a decoded picture has pixels");
  fuzz::check(picture.width() <= 16384 && picture.height() <= 16384, "no side beyond 16,384");
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x)
      fuzz::check((picture.pixel(x, y) >> 24) == 0, "the unused byte of every pixel is 0");
  return 0;
}
