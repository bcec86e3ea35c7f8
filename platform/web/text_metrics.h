// Text measurement for layout and paint: WenQuanYi Micro Hei at a pixel size, hinting off, each
// character's advance measured once and kept.
#pragma once

#include <cstdint>
#include <string_view>

namespace web {

inline constexpr const char* kPageFontFamily = "WenQuanYi Micro Hei";

class TextMetrics {
 public:
  static TextMetrics& instance();

  // Advance of one character in 1/1024 px (Pango units).
  int advance_units(char32_t c, int px);
  // Width in whole pixels (rounded) of a UTF-8 text laid out in one line.
  int text_width(std::string_view utf8, int px);
  // Height of one line and the baseline's distance from its top, in pixels.
  int line_height(int px);
  int ascent(int px);

 private:
  TextMetrics();
  struct Impl;
  Impl* impl_;  // lives for the process: fontconfig keeps its own caches anyway
};

// Decodes one UTF-8 character at s[i], advancing i; a bad byte reads as U+FFFD.
char32_t next_utf8(std::string_view s, std::size_t& i);

}  // namespace web
