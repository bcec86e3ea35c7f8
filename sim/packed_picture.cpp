// Run-length packing of screenshots.
#include "sim/packed_picture.h"

#include <algorithm>

#include "platform/clipboard.h"

namespace sim {

PackedPicture::PackedPicture(const platform::Bitmap& bitmap)
    : width_(bitmap.width()), height_(bitmap.height()), checksum_(platform::bitmap_checksum(bitmap)) {
  for (const std::uint32_t rgb : bitmap.pixels()) {
    if (!runs_.empty() && runs_.back().rgb == rgb) {
      ++runs_.back().count;
    } else {
      runs_.push_back({rgb, 1});
    }
  }
  runs_.shrink_to_fit();
}

platform::Bitmap PackedPicture::unpack() const {
  platform::Bitmap out(width_, height_, 0);
  if (out.empty()) return out;
  std::uint32_t* dst = out.row(0);
  for (const Run& run : runs_) dst = std::fill_n(dst, run.count, run.rgb);
  return out;
}

platform::Bitmap PackedPicture::thumbnail(int max_width, int max_height) const {
  if (empty() || max_width <= 0 || max_height <= 0) return {};
  const double scale = std::min({1.0, static_cast<double>(max_width) / width_,
                                 static_cast<double>(max_height) / height_});
  const int w = std::max(1, static_cast<int>(width_ * scale));
  const int h = std::max(1, static_cast<int>(height_ * scale));
  const platform::Bitmap full = unpack();
  platform::Bitmap out(w, h, 0);
  for (int y = 0; y < h; ++y) {
    const int sy = std::min(height_ - 1, static_cast<int>(y / scale));
    for (int x = 0; x < w; ++x) {
      out.set_pixel(x, y, full.pixel(std::min(width_ - 1, static_cast<int>(x / scale)), sy));
    }
  }
  return out;
}

}  // namespace sim
