// A device-independent bitmap: width, height and 32-bit pixels in cairo's RGB24 layout.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

typedef struct _cairo_surface cairo_surface_t;

namespace platform {

class Bitmap {
 public:
  Bitmap() = default;
  Bitmap(int width, int height, std::uint32_t fill = 0);
  Bitmap(const Bitmap&) = default;
  // A bitmap moved from is empty, so that its size never claims pixels it no longer has.
  Bitmap(Bitmap&& other) noexcept
      : width_(other.width_), height_(other.height_), pixels_(std::move(other.pixels_)) {
    other.width_ = other.height_ = 0;
    other.pixels_.clear();
  }
  Bitmap& operator=(const Bitmap&) = default;
  Bitmap& operator=(Bitmap&& other) noexcept {
    if (this != &other) {
      width_ = other.width_;
      height_ = other.height_;
      pixels_ = std::move(other.pixels_);
      other.width_ = other.height_ = 0;
      other.pixels_.clear();
    }
    return *this;
  }
  ~Bitmap();

  int width() const { return width_; }
  int height() const { return height_; }
  bool empty() const { return width_ <= 0 || height_ <= 0; }
  // Resizes; pixels that stay inside keep their value, new ones are black.
  void set_size(int width, int height);

  // 0x00RRGGBB. Reading outside the bitmap gives black; writing outside does nothing.
  std::uint32_t pixel(int x, int y) const;
  void set_pixel(int x, int y, std::uint32_t rgb);
  const std::uint32_t* row(int y) const { return pixels_.data() + static_cast<std::size_t>(y) * width_; }
  std::uint32_t* row(int y) { return pixels_.data() + static_cast<std::size_t>(y) * width_; }
  const std::vector<std::uint32_t>& pixels() const { return pixels_; }

  // Copies a w x h block of src at (sx, sy) to (dx, dy); source pixels outside src are black.
  void copy_from(const Bitmap& src, int sx, int sy, int w, int h, int dx, int dy);

  // A cairo image surface over this bitmap's pixels (RGB24, stride width*4). The caller
  // destroys it and must not resize the bitmap while it lives. Null for an empty bitmap.
  cairo_surface_t* cairo_surface();

  bool operator==(const Bitmap& other) const = default;

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<std::uint32_t> pixels_;
};

// Sets `count` pixels from `first` to `value`, at the speed of a memset.
void fill_pixels(std::uint32_t* first, std::size_t count, std::uint32_t value);

}  // namespace platform
