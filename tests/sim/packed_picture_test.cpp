// Run-length packing gives back exactly the pixels it was given, whatever the runs' lengths.
#include "sim/packed_picture.h"

#include <gtest/gtest.h>

#include "platform/clipboard.h"

namespace {

TEST(PackedPicture, UnpacksToThePixelsPackedForRunsOfEveryLength) {
  // Runs of 1 to 9 pixels (around the first-look window), 255 to 257 and 513 (around a word's
  // limit), one colour across a row's end, and the unused top byte set on some pixels.
  platform::Bitmap b(100, 30, 0);
  std::vector<int> lengths = {1, 2, 7, 8, 9, 16, 17, 255, 256, 257, 513, 3};
  std::uint32_t colour = 0x102030;
  int at = 0;
  for (int i = 0; at < b.width() * b.height(); ++i) {
    const int length = lengths[i % lengths.size()];
    for (int k = 0; k < length && at < b.width() * b.height(); ++k, ++at) {
      b.set_pixel(at % b.width(), at / b.width(), colour);
      if (k % 5 == 4) b.row(at / b.width())[at % b.width()] |= 0xFF000000u;
    }
    colour = (colour * 2654435761u) & 0x00FFFFFFu;
  }
  const sim::PackedPicture packed(b);
  const platform::Bitmap back = packed.unpack();
  ASSERT_EQ(back.width(), b.width());
  ASSERT_EQ(back.height(), b.height());
  for (int y = 0; y < b.height(); ++y)
    for (int x = 0; x < b.width(); ++x) ASSERT_EQ(back.pixel(x, y), b.pixel(x, y)) << x << "," << y;
  EXPECT_EQ(packed.checksum(), platform::bitmap_checksum(b));

  const platform::Bitmap one_colour(300, 3, 0xABCDEF);
  EXPECT_EQ(sim::PackedPicture(one_colour).unpack(), one_colour);
  EXPECT_EQ(sim::PackedPicture(one_colour).packed_bytes(), 4u * 4);  // 900 pixels: 256+256+256+132
}

}  // namespace
