// Picture files: JPEG and 24-bit BMP in, BMP, PNG and JPEG out.
#pragma once

#include <string>
#include <string_view>

#include "platform/bitmap.h"

namespace platform {

// Decoders take the file's bytes and fill `out`; on failure they return false, leave `out`
// as it was and put a readable reason into `error`. They never exit or throw on bad input.

// Baseline and progressive JPEG, colour or greyscale. A file cut off before its end is an
// error, not a picture padded with grey.
bool decode_jpeg(std::string_view bytes, Bitmap& out, std::string& error);
// Uncompressed 24-bit BMP, bottom-up (positive height) or top-down (negative height).
bool decode_bmp(std::string_view bytes, Bitmap& out, std::string& error);
// PNG (as written by encode_png, or any 8-bit RGB/RGBA one; alpha is ignored).
bool decode_png(std::string_view bytes, Bitmap& out, std::string& error);
// Chooses the decoder by the file's signature.
bool decode_image(std::string_view bytes, Bitmap& out, std::string& error);

// Encoders return the file's bytes; an empty bitmap gives an empty result (and an error
// for the ones that report).
std::string encode_bmp(const Bitmap& bitmap);  // 24-bit, bottom-up, rows padded to 4 bytes
std::string encode_jpeg(const Bitmap& bitmap, int quality = 90);
bool encode_png(const Bitmap& bitmap, std::string& out, std::string& error);

// Host files (UTF-8 paths): resources and the run report.
bool load_image_file(const std::string& host_path, Bitmap& out, std::string& error);
bool save_bmp_file(const Bitmap& bitmap, const std::string& host_path, std::string& error);
bool save_png_file(const Bitmap& bitmap, const std::string& host_path, std::string& error);
bool save_jpeg_file(const Bitmap& bitmap, const std::string& host_path, std::string& error,
                    int quality = 90);

}  // namespace platform
