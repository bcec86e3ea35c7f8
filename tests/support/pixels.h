// Pixel counts that tell painted text from an empty area.
#pragma once

#include <cstdint>

#include "platform/bitmap.h"

// Pixels of a rectangle darker than mid-grey (the ink of text).
inline int dark_pixels(const platform::Bitmap& b, int x, int y, int w, int h) {
  int n = 0;
  for (int yy = y; yy < y + h; ++yy)
    for (int xx = x; xx < x + w; ++xx) {
      const std::uint32_t p = b.pixel(xx, yy);
      if (((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) < 3 * 100) ++n;
    }
  return n;
}
