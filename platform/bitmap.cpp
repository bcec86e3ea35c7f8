// Bitmap pixels and their cairo view.
#include "platform/bitmap.h"

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <utility>

#include <cairo.h>

namespace platform {

namespace {

// Bitmaps of at least this many pixels hand their memory on when they go.
constexpr std::size_t kSparePixels = 256 * 1024;

// The memory of the last large bitmap that went, for the next one of about its size: a capture
// every few seconds would otherwise have fresh memory mapped, faulted in and zeroed each time.
// (Never destroyed, so that bitmaps going at exit find it; the desktop has one thread.)
std::vector<std::uint32_t>& spare_pixels() {
  static auto* spare = new std::vector<std::uint32_t>();
  return *spare;
}

// `n` black pixels.
std::vector<std::uint32_t> black_pixels(std::size_t n) {
  std::vector<std::uint32_t>& spare = spare_pixels();
  if (n >= kSparePixels && spare.capacity() >= n && spare.capacity() / 2 <= n) {
    std::vector<std::uint32_t> pixels = std::move(spare);
    spare = {};
    pixels.assign(n, 0);
    return pixels;
  }
  return std::vector<std::uint32_t>(n, 0);
}

void keep_spare(std::vector<std::uint32_t>&& pixels) {
  if (pixels.capacity() >= kSparePixels) spare_pixels() = std::move(pixels);
}

}  // namespace

Bitmap::Bitmap(int width, int height, std::uint32_t fill)
    : width_(std::max(width, 0)), height_(std::max(height, 0)),
      pixels_(black_pixels(static_cast<std::size_t>(width_) * height_)) {
  if (fill != 0) fill_pixels(pixels_.data(), pixels_.size(), fill);
}

Bitmap::~Bitmap() { keep_spare(std::move(pixels_)); }

void fill_pixels(std::uint32_t* first, std::size_t count, std::uint32_t value) {
  // wchar_t is a 32-bit unsigned-compatible unit here, and the C library's wide memset is
  // vectorised where a plain loop over pixels is not.
  static_assert(sizeof(wchar_t) == sizeof(std::uint32_t));
  if (count == 0) return;
  std::wmemset(reinterpret_cast<wchar_t*>(first), static_cast<wchar_t>(value), count);
}

void Bitmap::set_size(int width, int height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  std::vector<std::uint32_t> next = black_pixels(static_cast<std::size_t>(width) * height);
  const int w = std::min(width, width_), h = std::min(height, height_);
  for (int y = 0; y < h; ++y) std::copy_n(row(y), w, next.data() + static_cast<std::size_t>(y) * width);
  width_ = width;
  height_ = height;
  std::swap(pixels_, next);
  keep_spare(std::move(next));
}

std::uint32_t Bitmap::pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  return pixels_[static_cast<std::size_t>(y) * width_ + x] & 0x00FFFFFFu;
}

void Bitmap::set_pixel(int x, int y, std::uint32_t rgb) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  pixels_[static_cast<std::size_t>(y) * width_ + x] = rgb & 0x00FFFFFFu;
}

void Bitmap::copy_from(const Bitmap& src, int sx, int sy, int w, int h, int dx, int dy) {
  // Row by row over the part that lands inside this bitmap; source pixels outside are black.
  const int x0 = std::max(0, -dx);
  const int x1 = std::min(w, width_ - dx);
  if (x0 >= x1) return;
  const int s0 = std::clamp(-sx, x0, x1);
  const int s1 = std::clamp(src.width_ - sx, s0, x1);
  for (int y = 0; y < h; ++y) {
    const int ty = dy + y;
    const int ry = sy + y;
    if (ty < 0 || ty >= height_) continue;
    std::uint32_t* out = row(ty);
    if (ry < 0 || ry >= src.height_) {
      std::fill(out + (dx + x0), out + (dx + x1), 0u);
      continue;
    }
    std::fill(out + (dx + x0), out + (dx + s0), 0u);
    std::memmove(out + (dx + s0), src.row(ry) + (sx + s0), static_cast<std::size_t>(s1 - s0) * 4);
    std::fill(out + (dx + s1), out + (dx + x1), 0u);
  }
}

cairo_surface_t* Bitmap::cairo_surface() {
  if (empty()) return nullptr;
  return cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(pixels_.data()),
                                             CAIRO_FORMAT_RGB24, width_, height_, width_ * 4);
}

}  // namespace platform
