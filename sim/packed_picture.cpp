// Run-length packing of screenshots.
#include "sim/packed_picture.h"

#include <algorithm>

#include "platform/clipboard.h"

namespace sim {

PackedPicture::PackedPicture(const platform::Bitmap& bitmap)
    : width_(bitmap.width()), height_(bitmap.height()) {
  // Each run is one word: the colour in the low 24 bits, the run's length less one above.
  // Runs longer than 256 pixels are split into runs of 256.
  const std::vector<std::uint32_t>& pixels = bitmap.pixels();
  const std::uint32_t* p = pixels.data();
  const std::uint32_t* const end = p + pixels.size();
  std::vector<std::uint32_t> runs;
  while (p < end) {
    const std::uint32_t rgb = *p & 0x00FFFFFFu;
    const std::uint32_t* q = p + 1;
    // Text makes many short runs: look at the first few pixels one by one, then, in a long run,
    // eight at a time while they all match (the compiler turns this into vector code).
    const std::uint32_t* const few = p + std::min<std::ptrdiff_t>(end - p, 8);
    while (q < few && (*q & 0x00FFFFFFu) == rgb) ++q;
    if (q == few) {
      while (end - q >= 8) {
        std::uint32_t differ = 0;
        for (int k = 0; k < 8; ++k) differ |= (q[k] ^ rgb) & 0x00FFFFFFu;
        if (differ) break;
        q += 8;
      }
      while (q < end && (*q & 0x00FFFFFFu) == rgb) ++q;
    }
    std::size_t length = static_cast<std::size_t>(q - p);
    for (; length > 256; length -= 256) runs.push_back(rgb | (255u << 24));
    runs.push_back(rgb | (static_cast<std::uint32_t>(length - 1) << 24));
    p = q;
  }
  runs_.assign(runs.begin(), runs.end());  // exactly sized, without a second pass
}

std::uint64_t PackedPicture::checksum() const { return platform::bitmap_checksum(unpack()); }

platform::Bitmap PackedPicture::unpack() const {
  platform::Bitmap out(width_, height_, 0);
  if (out.empty()) return out;
  std::uint32_t* dst = out.row(0);
  for (const std::uint32_t run : runs_) dst = std::fill_n(dst, (run >> 24) + 1, run & 0x00FFFFFFu);
  return out;
}

platform::Bitmap PackedPicture::thumbnail(int max_width, int max_height) const {
  return scaled_to_fit(unpack(), max_width, max_height);
}

platform::Bitmap scaled_to_fit(const platform::Bitmap& full, int max_width, int max_height) {
  if (full.empty() || max_width <= 0 || max_height <= 0) return {};
  const int width = full.width(), height = full.height();
  const double scale = std::min(
      {1.0, static_cast<double>(max_width) / width, static_cast<double>(max_height) / height});
  const int w = std::max(1, static_cast<int>(width * scale));
  const int h = std::max(1, static_cast<int>(height * scale));
  platform::Bitmap out(w, h, 0);
  for (int y = 0; y < h; ++y) {
    const std::uint32_t* src = full.row(std::min(height - 1, static_cast<int>(y / scale)));
    std::uint32_t* dst = out.row(y);
    for (int x = 0; x < w; ++x) dst[x] = src[std::min(width - 1, static_cast<int>(x / scale))];
  }
  return out;
}

}  // namespace sim
