// A screenshot kept small in memory: its pixels run-length packed, unpacked only when needed.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/bitmap.h"

namespace sim {

// Screenshots of web pages are mostly long runs of one colour, so packing runs keeps a whole
// run's pictures within a few megabytes where raw pixels would take several per picture.
class PackedPicture {
 public:
  PackedPicture() = default;
  explicit PackedPicture(const platform::Bitmap& bitmap);

  int width() const { return width_; }
  int height() const { return height_; }
  bool empty() const { return width_ <= 0 || height_ <= 0; }
  // platform::bitmap_checksum of the pixels, as the clipboard records give it (unpacks them).
  std::uint64_t checksum() const;
  std::size_t packed_bytes() const { return runs_.size() * sizeof(std::uint32_t); }

  platform::Bitmap unpack() const;
  // A copy scaled down (nearest pixel) to fit within max_width x max_height, keeping its shape.
  platform::Bitmap thumbnail(int max_width, int max_height) const;

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<std::uint32_t> runs_;
};

// A copy scaled down (nearest pixel) to fit within max_width x max_height, keeping its shape.
platform::Bitmap scaled_to_fit(const platform::Bitmap& full, int max_width, int max_height);

}  // namespace sim
