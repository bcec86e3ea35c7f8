// Computed style of an element from its tag's defaults and its inline style attribute.
#pragma once

#include <cstdint>
#include <optional>

namespace web {

class Element;

enum class Display { none, block, inline_, inline_block };
enum class Position { static_, relative, absolute, fixed };

struct Style {
  Display display = Display::inline_;
  Position position = Position::static_;
  std::optional<int> top, left, width, height;  // px, percentages resolved
  int margin[4] = {0, 0, 0, 0};                 // top, right, bottom, left
  bool margin_auto[4] = {false, false, false, false};
  int padding[4] = {0, 0, 0, 0};
  int font_px = 16;
  std::uint32_t color = 0;
  std::optional<std::uint32_t> background;
  bool clips = false;  // overflow: hidden: content and descendants paint inside the padding box
  // A solid border of one width all round; the padding sides include it, so the layout treats
  // it as padding and the painter draws it inside the border box.
  int border_px = 0;
  std::uint32_t border_color = 0;
};

// parent: the parent's computed style (font size and colour inherit); cb_width resolves %.
Style compute_style(const Element& element, const Style& parent, int cb_width);

}  // namespace web
