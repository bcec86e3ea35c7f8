// Fuzz target: BMP files. A file either fails with a reason, leaving the bitmap, or decodes to
// a picture that survives our own encoding unchanged.
#include "fuzz/fuzz_check.h"
#include "platform/image.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const platform::Bitmap untouched(1, 1, 0x123456);
  platform::Bitmap picture = untouched;
  std::string error;
  if (!platform::decode_bmp(fuzz::bytes_of(data, size), picture, error)) {
    fuzz::check(!error.empty(), "a failed decode gives a reason");
    fuzz::check(picture == untouched, "a failed decode leaves the bitmap");
    return 0;
  }
  fuzz::check(!picture.empty(), "a decoded picture has pixels");
  platform::Bitmap again;
  fuzz::check(platform::decode_bmp(platform::encode_bmp(picture), again, error), "re-read: " + error);
  fuzz::check(again == picture, "a decoded picture survives encoding");
  return 0;
}
