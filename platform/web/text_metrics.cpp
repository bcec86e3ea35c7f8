// Pango measurement of single characters, cached per (character, pixel size).
#include "platform/web/text_metrics.h"

#include <pango/pangocairo.h>

#include <string>
#include <unordered_map>

namespace web {

struct TextMetrics::Impl {
  PangoContext* context = nullptr;
  PangoLayout* layout = nullptr;
  PangoFontDescription* font = nullptr;
  int font_px = 0;
  // Keyed by px in the high 32 bits and the code point in the low 32 bits.
  std::unordered_map<std::uint64_t, int> advances;
  std::unordered_map<int, std::pair<int, int>> lines;  // px -> (height, ascent)

  // The layout holds one font size at a time, so the description is reset only when the requested
  // size differs.
  void use_size(int px) {
    if (px == font_px) return;
    pango_font_description_set_absolute_size(font, px * PANGO_SCALE);
    pango_layout_set_font_description(layout, font);
    font_px = px;
  }
};

TextMetrics& TextMetrics::instance() {
  // A function-local static, built on first use; the language makes its initialisation
  // thread-safe.
  static TextMetrics metrics;
  return metrics;
}

TextMetrics::TextMetrics() : impl_(new Impl) {
  PangoFontMap* map = pango_cairo_font_map_get_default();
  impl_->context = pango_font_map_create_context(map);
  // Fixed font options: widths must not depend on the machine's fontconfig defaults.
  cairo_font_options_t* options = cairo_font_options_create();
  // With hinting off, advances are not snapped to whole pixels, so per-character Pango units sum
  // without rounding error at each character.
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  pango_cairo_context_set_font_options(impl_->context, options);
  cairo_font_options_destroy(options);
  impl_->layout = pango_layout_new(impl_->context);
  impl_->font = pango_font_description_from_string(kPageFontFamily);
  // font_px starts at 0, so this call always sets size 16 and attaches the description to the
  // layout.
  impl_->use_size(16);
}

int TextMetrics::advance_units(char32_t c, int px) {
  const std::uint64_t key = (static_cast<std::uint64_t>(px) << 32) | c;
  auto it = impl_->advances.find(key);
  if (it != impl_->advances.end()) return it->second;
  impl_->use_size(px);
  char buf[8];
  int n = 0;
  // Encodes the code point as UTF-8 by hand, in 1 to 4 bytes, because pango_layout_set_text takes
  // UTF-8: U+00E9 gives 0xC3 0xA9.
  if (c < 0x80) {
    buf[n++] = static_cast<char>(c);
  } else if (c < 0x800) {
    buf[n++] = static_cast<char>(0xC0 | (c >> 6));
    buf[n++] = static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    buf[n++] = static_cast<char>(0xE0 | (c >> 12));
    buf[n++] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    buf[n++] = static_cast<char>(0x80 | (c & 0x3F));
  } else {
    buf[n++] = static_cast<char>(0xF0 | (c >> 18));
    buf[n++] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    buf[n++] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    buf[n++] = static_cast<char>(0x80 | (c & 0x3F));
  }
  pango_layout_set_text(impl_->layout, buf, n);
  PangoRectangle logical;
  // The logical width is the character's advance in Pango units.
  pango_layout_get_extents(impl_->layout, nullptr, &logical);
  impl_->advances.emplace(key, logical.width);
  return logical.width;
}

char32_t next_utf8(std::string_view s, std::size_t& i) {
  const auto b = static_cast<unsigned char>(s[i]);
  // The lead byte sets the length: 0xxxxxxx gives one byte, 110xxxxx two, 1110xxxx three and
  // 11110xxx four. A continuation byte in lead position gives 0 and reads as U+FFFD.
  int len = b < 0x80 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 0;
  // A sequence cut off at the end, or with a bad continuation byte, consumes only one byte, so
  // decoding resumes at the next byte.
  if (len == 0 || i + static_cast<std::size_t>(len) > s.size()) {
    ++i;
    return 0xFFFD;
  }
  char32_t c = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
  for (int k = 1; k < len; ++k) {
    const auto t = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
    if ((t & 0xC0) != 0x80) {
      ++i;
      return 0xFFFD;
    }
    c = (c << 6) | (t & 0x3F);
  }
  i += static_cast<std::size_t>(len);
  return c;
}

int TextMetrics::text_width(std::string_view utf8, int px) {
  long units = 0;
  for (std::size_t i = 0; i < utf8.size();) units += advance_units(next_utf8(utf8, i), px);
  // Widths are sums of isolated advances, so there is no kerning or shaping between characters.
  // They are rounded once at the end: 2560 units give (2560+512)/1024 = 3px.
  return static_cast<int>((units + PANGO_SCALE / 2) / PANGO_SCALE);
}

int TextMetrics::line_height(int px) {
  auto it = impl_->lines.find(px);
  if (it == impl_->lines.end()) {
    impl_->use_size(px);
    // The height and baseline from this sample are cached per px, so later calls for that size do
    // no layout.
    pango_layout_set_text(impl_->layout, "\xE6\x90\x9C" "Ag", -1);  // a CJK character and Latin
    PangoRectangle logical;
    pango_layout_get_pixel_extents(impl_->layout, nullptr, &logical);
    const int ascent = PANGO_PIXELS(pango_layout_get_baseline(impl_->layout));
    it = impl_->lines.emplace(px, std::make_pair(logical.height, ascent)).first;
  }
  return it->second.first;
}

int TextMetrics::ascent(int px) {
  // line_height fills the cache entry for px, so the lookup below always finds it.
  line_height(px);
  return impl_->lines[px].second;
}

}  // namespace web
