// Picture codecs: JPEG, BMP and PNG in and out, and broken files reported, never fatal.
#include "platform/image.h"

#include <gtest/gtest.h>
#include <jpeglib.h>

#include <cstdlib>
#include <filesystem>

#include "tests/support/scratch_dir.h"

namespace fs = std::filesystem;

namespace {

platform::Bitmap gradient(int w, int h) {
  platform::Bitmap b(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      b.set_pixel(x, y, static_cast<std::uint32_t>((x * 255 / w) << 16 | (y * 255 / h) << 8 | 0x80));
    }
  }
  return b;
}

int max_channel_difference(const platform::Bitmap& a, const platform::Bitmap& b) {
  int worst = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      for (int shift : {0, 8, 16}) {
        const int d = static_cast<int>((a.pixel(x, y) >> shift) & 0xFF) -
                      static_cast<int>((b.pixel(x, y) >> shift) & 0xFF);
        worst = std::max(worst, std::abs(d));
      }
    }
  }
  return worst;
}

// A 3 x 2 picture as a 24-bit BMP file: rows of 9 pixel bytes padded to 12.
std::string bmp_3x2(bool top_down) {
  const unsigned char top[] = {0x01, 0x02, 0x03, 0x11, 0x12, 0x13, 0x21, 0x22, 0x23, 0, 0, 0};
  const unsigned char bottom[] = {0xA1, 0xA2, 0xA3, 0xB1, 0xB2, 0xB3, 0xC1, 0xC2, 0xC3, 0, 0, 0};
  std::string f("BM\x4E\0\0\0\0\0\0\0\x36\0\0\0", 14);
  f += std::string("\x28\0\0\0\x03\0\0\0", 8);
  f += top_down ? std::string("\xFE\xFF\xFF\xFF", 4) : std::string("\x02\0\0\0", 4);
  f += std::string("\x01\0\x18\0\0\0\0\0\x18\0\0\0", 12);
  f += std::string(16, '\0');
  const auto row = [](const unsigned char* r) { return std::string(reinterpret_cast<const char*>(r), 12); };
  f += top_down ? row(top) + row(bottom) : row(bottom) + row(top);
  return f;
}

TEST(Image, JpegRoundTripAtQuality90) {
  const platform::Bitmap original = gradient(64, 48);
  const std::string jpeg = platform::encode_jpeg(original);
  ASSERT_GT(jpeg.size(), 100u);
  EXPECT_EQ(jpeg.substr(0, 2), "\xFF\xD8");

  platform::Bitmap decoded;
  std::string error;
  ASSERT_TRUE(platform::decode_jpeg(jpeg, decoded, error)) << error;
  ASSERT_EQ(decoded.width(), 64);
  ASSERT_EQ(decoded.height(), 48);
  EXPECT_LE(max_channel_difference(original, decoded), 12);
  EXPECT_EQ(decoded.pixels()[0] >> 24, 0u);  // unused byte cleared, as in every Bitmap
}

TEST(Image, BrokenJpegIsAnErrorAndLeavesTheBitmap) {
  const std::string jpeg = platform::encode_jpeg(gradient(64, 48));
  const std::string cases[] = {
      jpeg.substr(0, jpeg.size() - 10),  // cut inside the picture data
      jpeg.substr(0, jpeg.size() / 2),   // cut before the picture data begins
      jpeg.substr(0, 20),                // cut inside the headers
      "\xFF\xD8 not a picture",
      "",
  };
  for (const auto& bytes : cases) {
    platform::Bitmap out(2, 2, 0x123456);
    std::string error;
    EXPECT_FALSE(platform::decode_jpeg(bytes, out, error)) << bytes.size();
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(out, platform::Bitmap(2, 2, 0x123456));
  }
}

// A progressive JPEG of the picture, as libjpeg's simple progression script writes it.
std::string encode_progressive_jpeg(const platform::Bitmap& bitmap) {
  jpeg_compress_struct c;
  jpeg_error_mgr errors;
  c.err = jpeg_std_error(&errors);
  jpeg_create_compress(&c);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&c, &buffer, &size);
  c.image_width = static_cast<JDIMENSION>(bitmap.width());
  c.image_height = static_cast<JDIMENSION>(bitmap.height());
  c.input_components = 4;
  c.in_color_space = JCS_EXT_BGRX;
  jpeg_set_defaults(&c);
  jpeg_simple_progression(&c);
  jpeg_start_compress(&c, TRUE);
  while (c.next_scanline < c.image_height) {
    JSAMPROW row = reinterpret_cast<JSAMPROW>(
        const_cast<std::uint32_t*>(bitmap.row(static_cast<int>(c.next_scanline))));
    jpeg_write_scanlines(&c, &row, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  std::string bytes(reinterpret_cast<char*>(buffer), size);
  std::free(buffer);
  return bytes;
}

// The file with the width and height of its frame header replaced.
std::string with_frame_size(std::string jpeg, int width, int height) {
  const std::size_t sof = jpeg.find("\xFF\xC0");
  jpeg[sof + 5] = static_cast<char>(height >> 8);
  jpeg[sof + 6] = static_cast<char>(height & 0xFF);
  jpeg[sof + 7] = static_cast<char>(width >> 8);
  jpeg[sof + 8] = static_cast<char>(width & 0xFF);
  return jpeg;
}

TEST(Image, DamagedOrOversizedJpegIsRefused) {
  const platform::Bitmap picture = gradient(96, 64);
  const std::string jpeg = platform::encode_jpeg(picture);
  const std::string progressive = encode_progressive_jpeg(picture);
  const std::string kEnd = "\xFF\xD9";
  const std::size_t last_scan = progressive.rfind("\xFF\xDA");
  ASSERT_NE(last_scan, std::string::npos);
  {
    // Whole files decode, so the cases below fail for their damage alone.
    platform::Bitmap out;
    std::string error;
    ASSERT_TRUE(platform::decode_jpeg(progressive, out, error)) << error;
    ASSERT_TRUE(platform::decode_jpeg(with_frame_size(jpeg, 96, 64), out, error)) << error;
  }
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"cut in half, an end marker appended", jpeg.substr(0, jpeg.size() / 2) + kEnd},
      {"progressive, its last scan missing", progressive.substr(0, last_scan) + kEnd},
      {"progressive, cut inside its last scan", progressive.substr(0, last_scan + 40) + kEnd},
      {"a bad byte in the picture data", [&] {
         std::string b = jpeg;
         b[b.size() / 2] = '\xFF';
         b[b.size() / 2 + 1] = '\xD0';  // a restart marker where none belongs
         return b;
       }()},
      {"taller than any screen (809 x 56,884)", with_frame_size(jpeg, 809, 56884)},
      {"wider than any screen", with_frame_size(jpeg, 16385, 8)},
      {"more pixels than the budget", with_frame_size(jpeg, 16384, 4097)},
  };
  for (const Case& c : cases) {
    platform::Bitmap out(2, 2, 0x123456);
    std::string error;
    EXPECT_FALSE(platform::decode_jpeg(c.bytes, out, error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
    EXPECT_EQ(out, platform::Bitmap(2, 2, 0x123456)) << c.what;
  }
}

TEST(Image, PicturePathThatIsNoFileIsAnError) {
  for (const char* path : {"/", "/dev/zero"}) {
    platform::Bitmap out;
    std::string error;
    EXPECT_FALSE(platform::load_image_file(path, out, error)) << path;
    EXPECT_NE(error.find("not a file"), std::string::npos) << error;
  }
}

TEST(Image, BmpBottomUpAndTopDownReadAlike) {
  for (const bool top_down : {false, true}) {
    platform::Bitmap b;
    std::string error;
    ASSERT_TRUE(platform::decode_bmp(bmp_3x2(top_down), b, error)) << error;
    ASSERT_EQ(b.width(), 3);
    ASSERT_EQ(b.height(), 2);
    EXPECT_EQ(b.pixel(0, 0), 0x030201u) << top_down;
    EXPECT_EQ(b.pixel(2, 0), 0x232221u);
    EXPECT_EQ(b.pixel(0, 1), 0xA3A2A1u);
    EXPECT_EQ(b.pixel(2, 1), 0xC3C2C1u);
  }
  // What we write is bottom-up and reads back identically.
  platform::Bitmap b, again;
  std::string error;
  ASSERT_TRUE(platform::decode_bmp(bmp_3x2(true), b, error));
  EXPECT_EQ(platform::encode_bmp(b), bmp_3x2(false));
  ASSERT_TRUE(platform::decode_bmp(platform::encode_bmp(gradient(5, 3)), again, error));
  EXPECT_EQ(again, gradient(5, 3));
}

TEST(Image, BmpThatCannotBeRead) {
  std::string cut = bmp_3x2(false);
  cut.resize(cut.size() - 6);  // missing pixels of the last row
  std::string deep = bmp_3x2(false);
  deep[28] = 32;  // 32 bits per pixel
  std::string huge = bmp_3x2(false);
  huge.replace(18, 4, std::string("\xFF\xFF\xFF\x7F", 4));
  for (const auto& bytes : {cut, deep, huge, std::string("BM"), std::string("GIF89a")}) {
    platform::Bitmap out;
    std::string error;
    EXPECT_FALSE(platform::decode_bmp(bytes, out, error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(out.empty());
  }
  // Only the last row's padding may be missing.
  std::string unpadded = bmp_3x2(false);
  unpadded.resize(unpadded.size() - 3);
  platform::Bitmap out;
  std::string error;
  EXPECT_TRUE(platform::decode_bmp(unpadded, out, error)) << error;
}

TEST(Image, PngRoundTripAndFormatSniffing) {
  const platform::Bitmap original = gradient(20, 10);
  std::string png, error;
  ASSERT_TRUE(platform::encode_png(original, png, error)) << error;

  const ScratchDir scratch;
  const fs::path& dir = scratch.path();
  const std::string png_path = (dir / "shot.png").string();
  const std::string bmp_path = (dir / "bar.bmp").string();
  ASSERT_TRUE(platform::save_png_file(original, png_path, error)) << error;
  ASSERT_TRUE(platform::save_bmp_file(original, bmp_path, error)) << error;

  for (const std::string& path : {png_path, bmp_path}) {
    platform::Bitmap loaded;
    ASSERT_TRUE(platform::load_image_file(path, loaded, error)) << error;
    EXPECT_EQ(loaded, original) << path;
  }
  const std::string jpeg_path = (dir / "bar.jpg").string();
  ASSERT_TRUE(platform::save_jpeg_file(gradient(64, 48), jpeg_path, error)) << error;
  platform::Bitmap jpeg;
  ASSERT_TRUE(platform::load_image_file(jpeg_path, jpeg, error)) << error;
  EXPECT_LE(max_channel_difference(gradient(64, 48), jpeg), 12);

  platform::Bitmap out;
  EXPECT_FALSE(platform::decode_image("GIF89a", out, error));
  EXPECT_FALSE(platform::decode_png(png.substr(0, png.size() / 2), out, error));
  EXPECT_FALSE(platform::load_image_file((dir / "none.png").string(), out, error));
  EXPECT_TRUE(out.empty());
}

}  // namespace
