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
  // The checksum the clipboard records give the same pixels (platform::bitmap_checksum).
  std::uint64_t checksum() const { return checksum_; }
  std::size_t packed_bytes() const { return runs_.size() * sizeof(Run); }

  platform::Bitmap unpack() const;
  // A copy scaled down (nearest pixel) to fit within max_width x max_height, keeping its shape.
  platform::Bitmap thumbnail(int max_width, int max_height) const;

 private:
  struct Run {
    std::uint32_t rgb;
    std::uint32_t count;
  };
  int width_ = 0;
  int height_ = 0;
  std::uint64_t checksum_ = 0;
  std::vector<Run> runs_;
};

}  // namespace sim
