// Picture codecs: libjpeg with a longjmp error handler, BMP by hand, PNG through cairo.
#include "platform/image.h"

#include <cairo.h>
#include <jpeglib.h>
#include <jerror.h>

#include <bit>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/little_endian.h"

namespace platform {
namespace {

static_assert(std::endian::native == std::endian::little,
              "Bitmap pixels are read as B, G, R, X bytes");

// A corrupt header must not make us allocate and decode gigabytes: no screen is larger than
// 16,384 pixels a side, and 64 Mpixel (256 MB of pixels) is far beyond any picture we show.
constexpr long long kMaxSide = 16384;
constexpr long long kMaxPixels = 64LL * 1024 * 1024;

bool size_ok(long long w, long long h) {
  return w > 0 && h > 0 && w <= kMaxSide && h <= kMaxSide && w * h <= kMaxPixels;
}

// libjpeg's pixels carry 0xFF in the unused byte; ours keep it 0 so bitmaps compare equal.
void clear_unused_bytes(Bitmap& b) {
  for (int y = 0; y < b.height(); ++y) {
    std::uint32_t* r = b.row(y);
    for (int x = 0; x < b.width(); ++x) r[x] &= 0x00FFFFFFu;
  }
}

// ---- JPEG ---------------------------------------------------------------------------------

// libjpeg reports errors by calling error_exit, which by default ends the process; ours jumps
// back to the decoder's frame with the message.
struct JpegErrors {
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void jpeg_fail(j_common_ptr c) {
  auto* e = reinterpret_cast<JpegErrors*>(c->err);
  c->err->format_message(c, e->message);
  std::longjmp(e->jump, 1);
}

// Whether a warning says that picture data is missing or damaged. libjpeg goes on after
// these and fills what it could not decode with grey; for us such a file is broken.
bool is_data_warning(int code) {
  switch (code) {
    case JWRN_JPEG_EOF:          // the data ended before the picture
    case JWRN_HIT_MARKER:        // a marker (such as an end marker) cut a scan short
    case JWRN_HUFF_BAD_CODE:     // corrupt entropy-coded data
    case JWRN_ARITH_BAD_CODE:
    case JWRN_MUST_RESYNC:       // restart markers out of order
    case JWRN_NOT_SEQUENTIAL:    // a scan that does not fit the ones before it
    case JWRN_BOGUS_PROGRESSION:
      return true;
    default:
      return false;
  }
}

// Other warnings (an old JFIF version, extra bytes before a marker) are silent.
void jpeg_warning(j_common_ptr c, int level) {
  if (level < 0 && is_data_warning(c->err->msg_code)) jpeg_fail(c);
}

// A progressive file whose last scans are missing decodes without any warning, only blurred:
// every coefficient of every component must have been sent in full.
bool progression_complete(const jpeg_decompress_struct& d) {
  if (!d.progressive_mode || d.coef_bits == nullptr) return true;
  for (int c = 0; c < d.num_components; ++c)
    for (int k = 0; k < DCTSIZE2; ++k)
      if (d.coef_bits[c][k] != 0) return false;
  return true;
}

void jpeg_silent(j_common_ptr) {}

void init_errors(JpegErrors& e) {
  jpeg_std_error(&e.mgr);
  e.mgr.error_exit = jpeg_fail;
  e.mgr.emit_message = jpeg_warning;
  e.mgr.output_message = jpeg_silent;
  e.message[0] = '\0';
}

// No object with a destructor lives in these frames, so the longjmp skips none.
bool jpeg_decode_raw(const unsigned char* data, unsigned long size, Bitmap& out, char* message) {
  jpeg_decompress_struct d;
  std::memset(&d, 0, sizeof d);
  JpegErrors errors;
  init_errors(errors);
  d.err = &errors.mgr;
  if (setjmp(errors.jump)) {
    jpeg_destroy_decompress(&d);
    std::snprintf(message, JMSG_LENGTH_MAX, "%s", errors.message);
    return false;
  }
  jpeg_create_decompress(&d);
  jpeg_mem_src(&d, data, size);
  jpeg_read_header(&d, TRUE);
  d.out_color_space = JCS_EXT_BGRX;
  if (!size_ok(d.image_width, d.image_height)) {
    jpeg_destroy_decompress(&d);
    std::snprintf(message, JMSG_LENGTH_MAX, "picture too large");
    return false;
  }
  jpeg_start_decompress(&d);  // takes in every scan of a progressive file
  if (!progression_complete(d)) {
    jpeg_destroy_decompress(&d);
    std::snprintf(message, JMSG_LENGTH_MAX, "progressive JPEG cut short");
    return false;
  }
  out.set_size(static_cast<int>(d.output_width), static_cast<int>(d.output_height));
  while (d.output_scanline < d.output_height) {
    JSAMPROW row = reinterpret_cast<JSAMPROW>(out.row(static_cast<int>(d.output_scanline)));
    jpeg_read_scanlines(&d, &row, 1);
  }
  jpeg_finish_decompress(&d);
  jpeg_destroy_decompress(&d);
  return true;
}

bool jpeg_encode_raw(const Bitmap& bitmap, int quality, unsigned char** buffer,
                     unsigned long* size) {
  jpeg_compress_struct c;
  std::memset(&c, 0, sizeof c);
  JpegErrors errors;
  init_errors(errors);
  c.err = &errors.mgr;
  if (setjmp(errors.jump)) {
    jpeg_destroy_compress(&c);
    return false;
  }
  jpeg_create_compress(&c);
  jpeg_mem_dest(&c, buffer, size);
  c.image_width = static_cast<JDIMENSION>(bitmap.width());
  c.image_height = static_cast<JDIMENSION>(bitmap.height());
  c.input_components = 4;
  c.in_color_space = JCS_EXT_BGRX;
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, quality, TRUE);
  jpeg_start_compress(&c, TRUE);
  while (c.next_scanline < c.image_height) {
    // libjpeg only reads the rows it is given.
    JSAMPROW row = reinterpret_cast<JSAMPROW>(
        const_cast<std::uint32_t*>(bitmap.row(static_cast<int>(c.next_scanline))));
    jpeg_write_scanlines(&c, &row, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  return true;
}

// ---- BMP ----------------------------------------------------------------------------------

constexpr std::size_t kFileHeader = 14;
constexpr std::size_t kInfoHeader = 40;

std::size_t bmp_stride(int width) { return (static_cast<std::size_t>(width) * 3 + 3) / 4 * 4; }

// ---- PNG through cairo --------------------------------------------------------------------

struct ReadCursor {
  std::string_view bytes;
  std::size_t at = 0;
};

cairo_status_t read_png(void* closure, unsigned char* data, unsigned int length) {
  auto* c = static_cast<ReadCursor*>(closure);
  if (c->bytes.size() - c->at < length) return CAIRO_STATUS_READ_ERROR;
  std::memcpy(data, c->bytes.data() + c->at, length);
  c->at += length;
  return CAIRO_STATUS_SUCCESS;
}

cairo_status_t write_png(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

bool read_host_file(const std::string& host_path, std::string& bytes, std::string& error) {
  // A folder opens as a stream whose first read throws; a device may never end.
  std::error_code status_error;
  if (!std::filesystem::is_regular_file(host_path, status_error)) {
    error = "cannot open " + host_path + " (not a file)";
    return false;
  }
  std::ifstream in(host_path, std::ios::binary);
  if (!in) {
    error = "cannot open " + host_path;
    return false;
  }
  std::ostringstream content;
  content << in.rdbuf();
  if (in.bad()) {
    error = "cannot read " + host_path;
    return false;
  }
  bytes = std::move(content).str();
  return true;
}

bool write_host_file(const std::string& host_path, const std::string& bytes, std::string& error) {
  std::ofstream out(host_path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (out.fail()) {
    error = "cannot write " + host_path;
    return false;
  }
  return true;
}

}  // namespace

bool decode_jpeg(std::string_view bytes, Bitmap& out, std::string& error) {
  if (bytes.empty()) {
    error = "empty JPEG file";
    return false;
  }
  Bitmap picture;
  char message[JMSG_LENGTH_MAX] = {};
  if (!jpeg_decode_raw(reinterpret_cast<const unsigned char*>(bytes.data()),
                       static_cast<unsigned long>(bytes.size()), picture, message)) {
    error = message;
    return false;
  }
  clear_unused_bytes(picture);
  out = std::move(picture);
  return true;
}

std::string encode_jpeg(const Bitmap& bitmap, int quality) {
  if (bitmap.empty()) return {};
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  const bool ok = jpeg_encode_raw(bitmap, quality, &buffer, &size);
  std::string bytes = ok && buffer ? std::string(reinterpret_cast<char*>(buffer), size) : std::string();
  std::free(buffer);  // jpeg_mem_dest's buffer is malloc'ed and ours to release
  return bytes;
}

bool decode_bmp(std::string_view b, Bitmap& out, std::string& error) {
  if (b.size() < kFileHeader + kInfoHeader || b.substr(0, 2) != "BM") {
    error = "not a BMP file";
    return false;
  }
  const std::uint32_t offset = le::get32(b, 10);
  const std::uint32_t header = le::get32(b, 14);
  const auto width = static_cast<std::int32_t>(le::get32(b, 18));
  const auto height = static_cast<std::int32_t>(le::get32(b, 22));
  const std::uint32_t bits = le::get16(b, 28);
  const std::uint32_t compression = le::get32(b, 30);
  if (header < kInfoHeader) {
    error = "unsupported BMP header";
    return false;
  }
  if (bits != 24 || compression != 0) {
    error = "unsupported BMP format: " + std::to_string(bits) + " bits, compression " +
            std::to_string(compression);
    return false;
  }
  const long long rows = height < 0 ? -static_cast<long long>(height) : height;
  if (!size_ok(width, rows)) {
    error = "bad BMP size";
    return false;
  }
  const std::size_t stride = bmp_stride(width);
  // The last row's padding may be missing; its pixels may not.
  const std::size_t needed = offset + stride * static_cast<std::size_t>(rows - 1) + width * 3u;
  if (offset < kFileHeader + header || needed > b.size()) {
    error = "BMP pixel data cut short";
    return false;
  }
  Bitmap picture(width, static_cast<int>(rows));
  for (int y = 0; y < picture.height(); ++y) {
    const int file_row = height < 0 ? y : picture.height() - 1 - y;
    const auto* src = reinterpret_cast<const unsigned char*>(b.data()) + offset +
                      stride * static_cast<std::size_t>(file_row);
    std::uint32_t* dst = picture.row(y);
    for (int x = 0; x < width; ++x, src += 3) {
      dst[x] = static_cast<std::uint32_t>(src[0]) | static_cast<std::uint32_t>(src[1]) << 8 |
               static_cast<std::uint32_t>(src[2]) << 16;
    }
  }
  out = std::move(picture);
  return true;
}

std::string encode_bmp(const Bitmap& bitmap) {
  if (bitmap.empty()) return {};
  const std::size_t stride = bmp_stride(bitmap.width());
  const auto image = static_cast<std::uint32_t>(stride * bitmap.height());
  std::string out = "BM";
  le::put32(out, static_cast<std::uint32_t>(kFileHeader + kInfoHeader) + image);
  le::put32(out, 0);
  le::put32(out, static_cast<std::uint32_t>(kFileHeader + kInfoHeader));
  le::put32(out, kInfoHeader);
  le::put32(out, static_cast<std::uint32_t>(bitmap.width()));
  le::put32(out, static_cast<std::uint32_t>(bitmap.height()));  // positive: bottom-up
  le::put16(out, 1);   // planes
  le::put16(out, 24);  // bits per pixel
  le::put32(out, 0);   // BI_RGB
  le::put32(out, image);
  le::put32(out, 0);
  le::put32(out, 0);
  le::put32(out, 0);
  le::put32(out, 0);
  out.reserve(out.size() + image);
  for (int y = bitmap.height() - 1; y >= 0; --y) {
    const std::uint32_t* r = bitmap.row(y);
    for (int x = 0; x < bitmap.width(); ++x) {
      out += static_cast<char>(r[x] & 0xFF);
      out += static_cast<char>((r[x] >> 8) & 0xFF);
      out += static_cast<char>((r[x] >> 16) & 0xFF);
    }
    out.append(stride - static_cast<std::size_t>(bitmap.width()) * 3, '\0');
  }
  return out;
}

bool decode_png(std::string_view bytes, Bitmap& out, std::string& error) {
  ReadCursor cursor{bytes};
  cairo_surface_t* s = cairo_image_surface_create_from_png_stream(read_png, &cursor);
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    error = std::string("PNG: ") + cairo_status_to_string(cairo_surface_status(s));
    cairo_surface_destroy(s);
    return false;
  }
  const cairo_format_t format = cairo_image_surface_get_format(s);
  const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  if (format != CAIRO_FORMAT_RGB24 && format != CAIRO_FORMAT_ARGB32) {
    cairo_surface_destroy(s);
    error = "PNG: unsupported pixel format";
    return false;
  }
  cairo_surface_flush(s);
  Bitmap picture(w, h);
  const unsigned char* data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  for (int y = 0; y < h; ++y) {
    const auto* src = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::size_t>(y) * stride);
    std::uint32_t* dst = picture.row(y);
    for (int x = 0; x < w; ++x) {
      std::uint32_t p = src[x];
      const std::uint32_t a = p >> 24;
      if (format == CAIRO_FORMAT_ARGB32 && a != 0 && a != 255) {
        // cairo keeps colours premultiplied by alpha.
        const auto channel = [&](int shift) { return ((p >> shift) & 0xFF) * 255 / a; };
        p = channel(16) << 16 | channel(8) << 8 | channel(0);
      }
      dst[x] = p & 0x00FFFFFFu;
    }
  }
  cairo_surface_destroy(s);
  out = std::move(picture);
  return true;
}

bool encode_png(const Bitmap& bitmap, std::string& out, std::string& error) {
  if (bitmap.empty()) {
    error = "empty picture";
    return false;
  }
  // cairo only reads the pixels while writing the PNG.
  cairo_surface_t* s = cairo_image_surface_create_for_data(
      reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(bitmap.pixels().data())),
      CAIRO_FORMAT_RGB24, bitmap.width(), bitmap.height(), bitmap.width() * 4);
  std::string bytes;
  const cairo_status_t status = cairo_surface_write_to_png_stream(s, write_png, &bytes);
  cairo_surface_destroy(s);
  if (status != CAIRO_STATUS_SUCCESS) {
    error = std::string("PNG: ") + cairo_status_to_string(status);
    return false;
  }
  out = std::move(bytes);
  return true;
}

bool decode_image(std::string_view bytes, Bitmap& out, std::string& error) {
  if (bytes.substr(0, 2) == "BM") return decode_bmp(bytes, out, error);
  if (bytes.substr(0, 2) == "\xFF\xD8") return decode_jpeg(bytes, out, error);
  if (bytes.substr(0, 8) == "\x89PNG\r\n\x1A\n") return decode_png(bytes, out, error);
  error = "unknown picture format";
  return false;
}

bool load_image_file(const std::string& host_path, Bitmap& out, std::string& error) {
  std::string bytes;
  if (!read_host_file(host_path, bytes, error)) return false;
  if (decode_image(bytes, out, error)) return true;
  error = host_path + ": " + error;
  return false;
}

bool save_bmp_file(const Bitmap& bitmap, const std::string& host_path, std::string& error) {
  if (bitmap.empty()) {
    error = "empty picture";
    return false;
  }
  return write_host_file(host_path, encode_bmp(bitmap), error);
}

bool save_png_file(const Bitmap& bitmap, const std::string& host_path, std::string& error) {
  std::string bytes;
  return encode_png(bitmap, bytes, error) && write_host_file(host_path, bytes, error);
}

bool save_jpeg_file(const Bitmap& bitmap, const std::string& host_path, std::string& error,
                    int quality) {
  const std::string bytes = encode_jpeg(bitmap, quality);
  if (bytes.empty()) {
    error = "empty picture";
    return false;
  }
  return write_host_file(host_path, bytes, error);
}

}  // namespace platform
