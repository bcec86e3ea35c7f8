// Tag defaults and the inline style attribute: display, position, box sizes, font size, colours.
#include "platform/web/style.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/text.h"
#include "platform/web/element.h"

namespace web {

namespace {

// Exact, case-sensitive comparison with each listed name; an empty list gives false.
bool one_of(std::string_view n, std::initializer_list<std::string_view> names) {
  for (auto x : names) {
    if (n == x) return true;
  }
  return false;
}

std::string_view trim(std::string_view s) { return text::trim_whitespace(s); }

std::string lower(std::string_view s) { return text::to_lower(s); }

// A length: "12px", "12", "1.5em", "50%". nullopt for auto or what cannot be read.
std::optional<int> length(std::string_view v, int font_px, int percent_base) {
  v = trim(v);
  if (v.empty() || v == "auto") return std::nullopt;
  const std::string s(v);
  char* end = nullptr;
  // strtod reads only the leading number, so "1.5em" gives 1.5 with end pointing at "em". A value
  // that starts with no number leaves end at the start.
  const double x = std::strtod(s.c_str(), &end);
  if (end == s.c_str()) return std::nullopt;
  const std::string_view unit = trim(std::string_view(end));
  double px = x;
  if (unit == "em") {
    px = x * font_px;
  } else if (unit == "%") {
    px = x * percent_base / 100.0;
  } else if (unit == "pt") {
    px = x * 4.0 / 3.0;
  } else if (!unit.empty() && unit != "px") {
    return std::nullopt;
  }
  // lround rounds halves away from zero, so 10.5px becomes 11.
  return static_cast<int>(std::lround(px));
}

std::optional<std::uint32_t> colour(std::string_view v) {
  const std::string s = lower(trim(v));
  // The input is trimmed and lower-cased first, and the six digits after '#' read as one number:
  // "#FF8000" gives 0xFF8000.
  if (s.size() == 7 && s[0] == '#') return static_cast<std::uint32_t>(std::strtoul(s.c_str() + 1, nullptr, 16));
  if (s.size() == 4 && s[0] == '#') {
    // Each short digit is multiplied by 17 to double it: 'a' (10) gives 170, which is 0xAA, so
    // "#abc" gives 0xAABBCC.
    const auto d = [&](int i) { return static_cast<std::uint32_t>(std::strtoul(std::string(1, s[static_cast<std::size_t>(i)]).c_str(), nullptr, 16)) * 17; };
    return (d(1) << 16) | (d(2) << 8) | d(3);
  }
  if (s.starts_with("rgb(")) {
    int r = 0, g = 0, b = 0;
    // The first pattern takes the compact form "rgb(1,2,3)". The second has blanks in its format
    // that match any run of whitespace, so it accepts spaced forms such as "rgb( 1 , 2 , 3 )".
    if (std::sscanf(s.c_str(), "rgb(%d,%d,%d)", &r, &g, &b) == 3 ||
        std::sscanf(s.c_str(), "rgb( %d , %d , %d )", &r, &g, &b) == 3)
      return static_cast<std::uint32_t>((r & 255) << 16 | (g & 255) << 8 | (b & 255));
  }
  // Names match only exactly, after trimming and lower-casing. A name missing from this table
  // gives nullopt.
  static const struct { const char* name; std::uint32_t rgb; } named[] = {
      {"black", 0x000000}, {"white", 0xFFFFFF}, {"red", 0xFF0000},   {"green", 0x008000},
      {"blue", 0x0000FF},  {"gray", 0x808080},  {"grey", 0x808080},  {"yellow", 0xFFFF00},
      {"orange", 0xFFA500}, {"silver", 0xC0C0C0}, {"navy", 0x000080}, {"purple", 0x800080}};
  for (const auto& n : named) {
    if (s == n.name) return n.rgb;
  }
  return std::nullopt;
}

// f is the inherited font size, captured before the heading rule below changes s.font_px. That
// way, margins for the non-heading tags stay in inherited ems.
void tag_defaults(const Element& e, Style& s) {
  const std::string& n = e.local_name();
  const int f = s.font_px;
  // Three display groups. A tag in none of them keeps the Style default, inline.
  if (one_of(n, {"head", "script", "style", "title", "meta", "link", "base", "noscript", "template",
                 "param", "datalist"})) {
    s.display = Display::none;
  } else if (one_of(n, {"html", "body", "div", "p", "ul", "ol", "li", "dl", "dt", "dd", "form",
                        "table", "tbody", "thead", "tfoot", "tr", "caption", "blockquote", "pre",
                        "address", "center", "hr", "header", "footer", "nav", "section", "article",
                        "aside", "main", "fieldset", "frameset", "frame", "h1", "h2", "h3", "h4",
                        "h5", "h6", "menu", "dir", "legend", "figure"})) {
    s.display = Display::block;
  } else if (one_of(n, {"img", "input", "button", "select", "textarea", "td", "th", "iframe",
                        "object", "embed", "video", "canvas"})) {
    s.display = Display::inline_block;
  }
  if (n == "body") {
    for (int& m : s.margin) m = 8;
  } else if (one_of(n, {"p", "ul", "ol", "dl", "blockquote", "pre", "menu", "dir", "figure"})) {
    // Vertical margins are one inherited font size: at 16px, p gets 16px above and below.
    s.margin[0] = s.margin[2] = f;
  }
  // Index 3 is the left side, so lists get a 40px indent on the left.
  if (one_of(n, {"ul", "ol", "menu", "dir"})) s.padding[3] = 40;
  if (n == "dd") s.margin[3] = 40;
  if (n == "td" || n == "th") s.padding[0] = s.padding[1] = s.padding[2] = s.padding[3] = 1;
  if (n == "button") {
    s.padding[0] = s.padding[2] = 1;
    s.padding[1] = s.padding[3] = 6;
  }
  // hr is block but not in the margin list above, so its 8px vertical margins come only from here.
  // Its 2px height is an explicit height.
  if (n == "hr") {
    s.margin[0] = s.margin[2] = 8;
    s.height = 2;
  }
  // The font size is the inherited size times scale, and the margin is in ems of that new size.
  // For h1 at 16px, that gives a 32px font and margins of lround(32*0.67) = 21.
  static const struct { const char* tag; double scale; double margin_em; } headings[] = {
      {"h1", 2.0, 0.67}, {"h2", 1.5, 0.83}, {"h3", 1.17, 1.0},
      {"h4", 1.0, 1.33}, {"h5", 0.83, 1.67}, {"h6", 0.67, 2.33}};
  for (const auto& h : headings) {
    if (n == h.tag) {
      s.font_px = static_cast<int>(std::lround(f * h.scale));
      s.margin[0] = s.margin[2] = static_cast<int>(std::lround(s.font_px * h.margin_em));
    }
  }
  // Only the presence of an href attribute counts, so even an empty one gives the link colour.
  if (n == "a" && e.attribute_value("href")) s.color = 0x0000EE;
  if (n == "input") {
    const std::string* type = e.attribute_value("type");
    // The type is compared after lower-casing, so "HIDDEN" also hides the input.
    if (type && lower(*type) == "hidden") s.display = Display::none;
  }
  // Applied last among the defaults, so it overrides the tag's display. A display in the inline
  // style can still change it afterwards.
  if (e.attribute_value("hidden")) s.display = Display::none;
}

// Sets one side list from a 1-4 value shorthand.
template <typename Apply>
void sides(std::string_view value, Apply apply) {
  // Splits on single spaces into at most four non-empty parts. Runs of spaces are skipped, other
  // whitespace does not separate parts, and a fifth part is ignored.
  std::string_view parts[4];
  int count = 0;
  std::size_t i = 0;
  while (i < value.size() && count < 4) {
    while (i < value.size() && value[i] == ' ') ++i;
    const std::size_t j = value.find(' ', i);
    const std::string_view part = value.substr(i, j == std::string_view::npos ? std::string_view::npos : j - i);
    if (!part.empty()) parts[count++] = part;
    if (j == std::string_view::npos) break;
    i = j + 1;
  }
  // An empty or all-blank value leaves every side as it was.
  if (count == 0) return;
  // map[count-1][side] picks a part for each side in the order top, right, bottom, left. With "1px
  // 2px", top and bottom take part 0 and right and left take part 1. With three parts, left copies
  // right.
  const int map[4][4] = {{0, 0, 0, 0}, {0, 1, 0, 1}, {0, 1, 2, 1}, {0, 1, 2, 3}};
  for (int side = 0; side < 4; ++side) apply(side, parts[map[count - 1][side]]);
}

// The border shorthand: a width, a style and a colour in any order. Every style but none and
// hidden draws as solid; without a style there is no border, without a width it is medium.
void border(std::string_view value, Style& s, int font_px) {
  // Each border declaration first clears the previous one, so a later declaration that draws
  // nothing removes an earlier border.
  s.border_px = 0;
  bool drawn = false;
  // The default width is medium (3px), and the default colour is the element's current text
  // colour.
  int width = 3;
  std::uint32_t rgb = s.color;
  std::size_t i = 0;
  while (i < value.size()) {
    while (i < value.size() && value[i] == ' ') ++i;
    std::size_t j = i;
    int depth = 0;  // an rgb() colour may hold blanks
    // A part ends at a blank outside parentheses, so "rgb(1, 2, 3)" stays one part.
    while (j < value.size() && (value[j] != ' ' || depth > 0)) {
      if (value[j] == '(') ++depth;
      if (value[j] == ')') --depth;
      ++j;
    }
    const std::string_view part = value.substr(i, j - i);
    i = j;
    if (part.empty()) continue;
    // none or hidden ends the scan and suppresses the border, whatever came before it.
    if (part == "none" || part == "hidden") {
      drawn = false;
      break;
    }
    if (one_of(part,
               {"solid", "dotted", "dashed", "double", "groove", "ridge", "inset", "outset"})) {
      drawn = true;
    } else if (part == "thin" || part == "medium" || part == "thick") {
      width = part == "thin" ? 1 : part == "medium" ? 3 : 5;
    } else if (auto c = colour(part)) {
      rgb = *c;
    } else if (auto w = length(part, font_px, 0)) {
      width = std::max(0, *w);
    }
  }
  // Example: "2px solid red" gives border_px 2 with colour 0xFF0000, while "2px red" has no style
  // and draws nothing.
  if (!drawn || width == 0) return;
  s.border_px = width;
  s.border_color = rgb;
}

void declaration(std::string_view name, std::string_view value, Style& s, const Style& parent,
                 int cb_width) {
  // f is the font size after the font-size pass, so em lengths in every other declaration use the
  // element's own size. The value is lower-cased before any keyword, colour or length is matched.
  const int f = s.font_px;
  const std::string v = lower(value);
  // Builds the callback for sides(). Each part becomes a length resolved against cb_width, with
  // auto or unreadable parts set to 0. When autos is given, it also records which sides were auto.
  auto side_length = [&](int* target, bool* autos) {
    return [&, target, autos](int side, std::string_view part) {
      if (autos) autos[side] = trim(part) == "auto";
      target[side] = length(part, f, cb_width).value_or(0);
    };
  };
  static const char* side_names[4] = {"top", "right", "bottom", "left"};
  if (name == "display") {
    // An unknown display value leaves the earlier value in place. Table and flex kinds map onto
    // the block and inline-block model.
    if (v == "none") s.display = Display::none;
    else if (v == "block" || v == "list-item" || v == "table" || v == "table-row" || v == "flex")
      s.display = Display::block;
    else if (v == "inline") s.display = Display::inline_;
    else if (v == "inline-block" || v == "table-cell" || v == "inline-flex") s.display = Display::inline_block;
  } else if (name == "position") {
    if (v == "static") s.position = Position::static_;
    else if (v == "relative") s.position = Position::relative;
    else if (v == "absolute") s.position = Position::absolute;
    else if (v == "fixed") s.position = Position::fixed;
  } else if (name == "top") {
    // top, left, width and height become nullopt for auto or unreadable values, replacing any
    // earlier value. Percentages, height's included, resolve against cb_width.
    s.top = length(v, f, cb_width);
  } else if (name == "left") {
    s.left = length(v, f, cb_width);
  } else if (name == "width") {
    s.width = length(v, f, cb_width);
  } else if (name == "height") {
    s.height = length(v, f, cb_width);
  } else if (name == "margin") {
    sides(v, side_length(s.margin, s.margin_auto));
  } else if (name == "padding") {
    sides(v, side_length(s.padding, nullptr));
  } else if (name == "font-size") {
    // Ems and percentages here resolve against the parent's size: "1.5em" under a 16px parent
    // gives 24px. An unreadable value keeps the inherited size.
    s.font_px = length(v, parent.font_px, parent.font_px).value_or(s.font_px);
  } else if (name == "color") {
    s.color = colour(v).value_or(s.color);
  } else if (name == "background-color" || name == "background") {
    // Only a value that reads wholly as a colour is used. A background shorthand with more than a
    // colour in it leaves the background as it was.
    if (auto c = colour(v)) s.background = c;
  } else if (name == "overflow") {
    // Any overflow value other than hidden turns clipping off again.
    s.clips = trim(v) == "hidden";
  } else if (name == "border") {
    border(v, s, f);
  } else {
    // Longhands such as "margin-left" set one index (3 for left) and, for margins, its auto flag.
    // Any other property name matches nothing and is ignored.
    for (int side = 0; side < 4; ++side) {
      if (name == std::string("margin-") + side_names[side]) {
        s.margin_auto[side] = trim(v) == "auto";
        s.margin[side] = length(v, f, cb_width).value_or(0);
      } else if (name == std::string("padding-") + side_names[side]) {
        s.padding[side] = length(v, f, cb_width).value_or(0);
      }
    }
  }
}

}  // namespace

Style compute_style(const Element& e, const Style& parent, int cb_width) {
  // Only the font size and colour come from the parent. Every other field starts at its Style
  // default before the tag defaults apply.
  Style s;
  s.font_px = parent.font_px;
  s.color = parent.color;
  tag_defaults(e, s);
  const std::string* style = e.attribute_value("style");
  if (!style) return s;
  // font-size first, so that em lengths in the same attribute use the element's own size.
  std::string_view rest = *style;
  // Pass 0 applies only font-size and pass 1 applies everything else; the condition at the end of
  // the loop selects each pass. Within a pass, later declarations override earlier ones.
  for (int pass = 0; pass < 2; ++pass) {
    std::string_view list = rest;
    while (!list.empty()) {
      const std::size_t semi = list.find(';');
      const std::string_view decl = list.substr(0, semi);
      // Every ';' splits the list. An empty trailing piece has no colon and is skipped.
      list = semi == std::string_view::npos ? std::string_view() : list.substr(semi + 1);
      const std::size_t colon = decl.find(':');
      if (colon == std::string_view::npos) continue;
      const std::string name = lower(trim(decl.substr(0, colon)));
      std::string_view value = trim(decl.substr(colon + 1));
      // 10 is the length of "!important". The flag is dropped and the declaration is treated like
      // any other.
      if (value.ends_with("!important")) value = trim(value.substr(0, value.size() - 10));
      if ((name == "font-size") == (pass == 0)) declaration(name, value, s, parent, cb_width);
    }
  }
  // Folds the border into the padding once, after every declaration: padding 4 with a border of 2
  // gives 6 on each side.
  for (int& side : s.padding) side += s.border_px;
  return s;
}

}  // namespace web
