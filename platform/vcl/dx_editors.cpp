// The third-party editors of the console: text, spin, pick-list, check and image-combo editors
// sharing a style controller.
#include "platform/vcl/dx_editors.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "platform/vcl/dispatch.h"
#include "platform/vcl/painting.h"

namespace vcl {

using paint::HAlign;
using paint::VAlign;

// Takes names with or without the "Style." prefix, so a controller's "Font.Color" and an editor's
// "Style.Font.Color" reach the same fields. Only Font.Name and Font.Height set font_assigned;
// TdxEdit::Paint always takes the colour from the style. Returns false on any other name so the
// caller can fall back.
bool set_edit_style_property(TdxEditStyle& style, std::string_view name, const PropValue& v,
                             LayoutReader& r) {
  if (name.starts_with("Style.")) name.remove_prefix(6);
  if (name == "Font.Color") { style.Font.Color = r.as_color(v); return true; }
  if (name == "Font.Name") { style.Font.Name = r.as_text(v); style.font_assigned = true; return true; }
  if (name == "Font.Height") {
    style.Font.Height = static_cast<int>(r.as_int(v));
    style.font_assigned = true;
    return true;
  }
  if (name == "Color") { style.Color = r.as_color(v); return true; }
  if (name == "BorderColor") { style.BorderColor = r.as_color(v); return true; }
  if (name == "BorderStyle") {
    style.BorderStyle = r.as_enum<TdxEditBorderStyle>(
        v, {{"xbsNone", xbsNone}, {"xbsSingle", xbsSingle}, {"xbsThick", xbsThick}, {"xbsFlat", xbsFlat}, {"xbs3D", xbs3D}});
    return true;
  }
  if (name == "ButtonStyle") {
    style.ButtonStyle = r.as_enum<TdxEditButtonStyle>(
        v, {{"btsDefault", btsDefault}, {"bts3D", bts3D}, {"btsFlat", btsFlat}, {"btsSimple", btsSimple},
            {"btsHotFlat", btsHotFlat}, {"btsUltraFlat", btsUltraFlat}});
    return true;
  }
  if (name == "HotTrack") { style.HotTrack = r.as_bool(v); return true; }
  return false;
}

bool TdxEditStyleController::set_property(std::string_view name, const PropValue& v, LayoutReader& r) {
  if (set_edit_style_property(Style, name, v, r)) return true;
  // A non-visual component's design position: read and dropped.
  if (name == "Left" || name == "Top") { r.as_int(v); return true; }
  return TComponent::set_property(name, v, r);
}

namespace {

// StyleController = name: resolved once every component exists.
template <class C>
bool read_style_controller(C* control, const PropValue& v, LayoutReader& r) {
  // The value must be an identifier. The lookup is deferred because the controller may come later
  // in the layout. The deferred step holds the reader by reference, so it has to run while that
  // reader exists, and it fails when the name resolves to nothing or to another class.
  if (v.kind != PropValue::kIdent) r.fail("StyleController takes a component's name");
  const std::string name = v.s;
  r.defer([control, name, &r] {
    auto* sc = dynamic_cast<TdxEditStyleController*>(r.component(name));
    if (!sc) r.fail("'" + name + "' is no style controller");
    control->StyleController = sc;
  });
  return true;
}

// Single and Flat draw the same one-pixel frame; Thick adds a second frame one pixel inside the
// first; None draws nothing.
void paint_edit_frame(cairo_t* cr, const TdxEditStyle& style, int w, int h) {
  switch (style.BorderStyle) {
    case xbsNone: break;
    case xbsSingle:
    case xbsFlat: paint::frame_rect(cr, 0, 0, w, h, style.BorderColor); break;
    case xbsThick:
      paint::frame_rect(cr, 0, 0, w, h, style.BorderColor);
      paint::frame_rect(cr, 1, 1, w - 2, h - 2, style.BorderColor);
      break;
    case xbs3D: paint::bevel(cr, 0, 0, w, h, false); break;
  }
}

// A filled triangle 6 pixels wide and 3 high, centred on (cx,cy). For up, d is -1, so the base
// lies at cy+1.5 and the tip at cy-1.5.
void paint_arrow(cairo_t* cr, int cx, int cy, bool up) {
  paint::set_color(cr, clBlack);
  const int d = up ? -1 : 1;
  cairo_move_to(cr, cx - 3, cy - 1.5 * d);
  cairo_line_to(cr, cx + 3, cy - 1.5 * d);
  cairo_line_to(cr, cx, cy + 1.5 * d);
  cairo_close_path(cr);
  cairo_fill(cr);
}

}  // namespace

// ---- TdxEdit --------------------------------------------------------------------------------

TdxEdit::TdxEdit(TComponent* owner) : TWinControl(owner) {
  // Writes the fields directly instead of calling SetBounds, so no realign or repaint runs before
  // there is a parent. With ParentColor off, the parent's colour is not inherited.
  width_ = 121;
  height_ = 21;
  Color = clWindow;
  ParentColor = false;
}

// Same text returns early with no OnChange. Otherwise the caret moves to the end with nothing
// selected, and OnChange fires only outside layout loading.
void TdxEdit::set_text(std::string s) {
  if (s == text_) return;
  text_ = std::move(s);
  SelStart = static_cast<int>(text_.size());
  SelLength = 0;
  Invalidate();
  if (!loading()) fire(OnChange, static_cast<TObject*>(this));
}

void TdxEdit::SelectAll() {
  SelStart = 0;
  SelLength = static_cast<int>(text_.size());
  Invalidate();
}

std::string TdxEdit::SelText() const {
  // An empty result comes from a start outside the text or a length of 0 or less; substr clips a
  // length past the end: with "abcdef", SelStart 4 and SelLength 10 give "ef".
  if (SelStart < 0 || SelStart >= static_cast<int>(text_.size()) || SelLength <= 0) return {};
  return text_.substr(static_cast<std::size_t>(SelStart), static_cast<std::size_t>(SelLength));
}

// The background is Style.Color, or clBtnFace when disabled. The text box starts 3 pixels in and
// leaves room for the button column. That column sits 1 pixel inside the right edge and is drawn
// in its own coordinates; btsSimple gets no bevel. The frame is painted last, over text and
// button.
void TdxEdit::Paint(cairo_t* cr) {
  const TdxEditStyle& frame = border_style();
  paint::fill_rect(cr, 0, 0, width_, height_, enabled_ ? Style.Color : clBtnFace);
  // The style's font replaces the control's only after a name or height was assigned; its colour
  // always applies.
  TFont font = Style.font_assigned ? Style.Font : effective_font();
  font.Color = Style.Font.Color;
  const int bw = button_width();
  paint::draw_text(cr, display_text(), font, 3, 0, width_ - 6 - bw, height_, HAlign::kLeft,
                   VAlign::kCenter);
  if (bw > 0) {
    cairo_save(cr);
    cairo_translate(cr, width_ - bw - 1, 1);
    paint::fill_rect(cr, 0, 0, bw, height_ - 2, clBtnFace);
    if (frame.ButtonStyle != btsSimple) paint::bevel(cr, 0, 0, bw, height_ - 2, true);
    paint_buttons(cr);
    cairo_restore(cr);
  }
  paint_edit_frame(cr, frame, width_, height_);
}

bool TdxEdit::set_property(std::string_view name, const PropValue& v, LayoutReader& r) {
  if (name == "Text") { Text = r.as_text(v); return true; }
  if (name == "ReadOnly") { ReadOnly = r.as_bool(v); return true; }
  if (name == "MaxLength") { MaxLength = static_cast<int>(r.as_int(v)); return true; }
  if (name == "StyleController") return read_style_controller(this, v, r);
  if (name.starts_with("Style.")) {
    if (set_edit_style_property(Style, name, v, r)) return true;
    // An unknown Style.* name is rejected here rather than passed on to TWinControl.
    return false;
  }
  if (name == "OnChange") { OnChange = r.handler<TNotifyEvent>(v); return true; }
  return TWinControl::set_property(name, v, r);
}

// ---- TdxSpinEdit ----------------------------------------------------------------------------

TdxSpinEdit::TdxSpinEdit(TComponent* owner) : TdxEdit(owner) {}

// Empty or unreadable text reads as MinValue.
double TdxSpinEdit::get_value() const {
  if (text_.empty()) return MinValue;
  const char* begin = text_.c_str();
  char* end = nullptr;
  const double v = std::strtod(begin, &end);
  // Leading blanks are allowed, anything after the number is not.
  while (end && (*end == ' ' || *end == '\t')) ++end;
  // strtod skips leading blanks, and the loop above skips trailing spaces and tabs, so " 12 "
  // reads 12. "12a", a lone "-", infinity and NaN give MinValue. With MinValue 0 and MaxValue 100,
  // "250" reads 100.
  if (end == begin || !end || *end != '\0' || !std::isfinite(v)) return MinValue;
  // A number beyond the range, typed or loaded, reads as the nearest bound; the text stays as
  // it is, so that a save writes back what was loaded. Equal bounds set no range.
  if (MinValue < MaxValue) return std::clamp(v, MinValue, MaxValue);
  return v;
}

// Truncates toward zero, then saturates rather than overflow the cast: -3.7 gives -3 and 1e12
// gives the int maximum.
int TdxSpinEdit::IntValue() const {
  const double v = std::trunc(get_value());
  if (v <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  if (v >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  return static_cast<int>(v);
}

void TdxSpinEdit::set_value(double v) {
  char buf[64];
  if (v == std::floor(v) && std::fabs(v) < 1e15)
    std::snprintf(buf, sizeof buf, "%.0f", v);
  else
    std::snprintf(buf, sizeof buf, "%g", v);
  Text = std::string(buf);
}

void TdxSpinEdit::paint_buttons(cairo_t* cr) {
  const int bw = button_width(), h = height_ - 2;
  // Arrows centred at a quarter and three quarters of the column: with height 21, h is 19, the up
  // arrow sits at y 5 and the down arrow at y 14.
  paint_arrow(cr, bw / 2, h / 4 + 1, true);
  paint_arrow(cr, bw / 2, 3 * h / 4, false);
}

bool TdxSpinEdit::set_property(std::string_view name, const PropValue& v, LayoutReader& r) {
  if (name == "MinValue") { MinValue = r.as_float(v); return true; }
  if (name == "MaxValue") { MaxValue = r.as_float(v); return true; }
  if (name == "Increment") { Increment = r.as_float(v); return true; }
  if (name == "Value") { Value = r.as_float(v); return true; }
  return TdxEdit::set_property(name, v, r);
}

// ---- TdxPickEdit ----------------------------------------------------------------------------

TdxPickEdit::TdxPickEdit(TComponent* owner) : TdxEdit(owner) {}

void TdxPickEdit::DropDown() {
  // OnDropDown fires before the list counts as open, so a handler can refill Items first.
  fire(OnDropDown, static_cast<TObject*>(this));
  dropped_down_ = true;
}

void TdxPickEdit::PickItem(int index) {
  // Closes the list even for an index out of range, which leaves Text alone; a valid pick fires
  // OnChange through Text when the text differs.
  dropped_down_ = false;
  if (index < 0 || index >= Items.Count()) return;
  Text = Items[index];
}

void TdxPickEdit::paint_buttons(cairo_t* cr) { paint_arrow(cr, button_width() / 2, (height_ - 2) / 2, false); }

bool TdxPickEdit::set_property(std::string_view name, const PropValue& v, LayoutReader& r) {
  if (name == "Items") { Items.set_items(r.as_list(v)); return true; }
  if (name == "DropDownListStyle") { DropDownListStyle = r.as_bool(v); return true; }
  if (name == "OnDropDown") { OnDropDown = r.handler<TNotifyEvent>(v); return true; }
  return TdxEdit::set_property(name, v, r);
}

// ---- TdxImageEdit ---------------------------------------------------------------------------

TdxImageEdit::TdxImageEdit(TComponent* owner) : TdxEdit(owner) {}

// Shows the description paired with the first equal value; pairs past the shorter list are
// ignored, and no match shows the raw text. With Values {"1","2"}, Descriptions {"On","Off"} and
// text "2", it shows "Off".
std::string TdxImageEdit::display_text() const {
  for (int i = 0; i < Values.Count() && i < Descriptions.Count(); ++i)
    if (Values[i] == text_) return Descriptions[i];
  return text_;
}

void TdxImageEdit::PickItem(int index) {
  // Stores the value, never the description.
  if (index < 0 || index >= Values.Count()) return;
  Text = Values[index];
}

void TdxImageEdit::paint_buttons(cairo_t* cr) { paint_arrow(cr, button_width() / 2, (height_ - 2) / 2, false); }

bool TdxImageEdit::set_property(std::string_view name, const PropValue& v, LayoutReader& r) {
  if (name == "Values") { Values.set_items(r.as_list(v)); return true; }
  if (name == "Descriptions") { Descriptions.set_items(r.as_list(v)); return true; }
  return TdxEdit::set_property(name, v, r);
}

// ---- TdxCheckEdit ---------------------------------------------------------------------------

TdxCheckEdit::TdxCheckEdit(TComponent* owner) : TWinControl(owner) {
  // Unlike TdxEdit it keeps ParentColor, so its background follows the parent through
  // effective_color.
  width_ = 121;
  height_ = 21;
}

void TdxCheckEdit::set_checked(bool v) {
  if (v == checked_) return;
  checked_ = v;
  Invalidate();
  // Fires only on a real change and never while loading.
  if (!loading()) fire(OnChange, static_cast<TObject*>(this));
}

void TdxCheckEdit::Click() {
  // Toggles before OnClick fires, so the handler sees the new state; outside loading, OnChange
  // runs first.
  Checked = !checked_;
  TControl::Click();
}

void TdxCheckEdit::Paint(cairo_t* cr) {
  paint::fill_rect(cr, 0, 0, width_, height_, effective_color());
  // A 13-pixel box 2 pixels from the left, centred vertically: with height 21, by is 4.
  const int box = 13, by = (height_ - box) / 2;
  paint::fill_rect(cr, 2, by, box, box, clWindow);
  // Only the border colour comes from the style: the controller's when one is set, otherwise the
  // control's own. BorderStyle is not used here.
  const TdxEditStyle& frame = StyleController ? StyleController->Style : Style;
  paint::frame_rect(cr, 2, by, box, box, frame.BorderColor);
  if (checked_) {
    paint::set_color(cr, clBlack);
    cairo_set_line_width(cr, 2);
    cairo_move_to(cr, 5, by + 6.5);
    cairo_line_to(cr, 7.5, by + 9.5);
    cairo_line_to(cr, 12, by + 3.5);
    cairo_stroke(cr);
  }
  paint::draw_text(cr, caption_, effective_font(), box + 6, 0, width_ - box - 6, height_,
                   HAlign::kLeft, VAlign::kCenter);
}

bool TdxCheckEdit::set_property(std::string_view name, const PropValue& v, LayoutReader& r) {
  if (name == "Checked") { Checked = r.as_bool(v); return true; }
  if (name == "StyleController") return read_style_controller(this, v, r);
  // An unknown Style.* name returns false instead of reaching TWinControl.
  if (name.starts_with("Style.")) return set_edit_style_property(Style, name, v, r);
  if (name == "OnChange") { OnChange = r.handler<TNotifyEvent>(v); return true; }
  return TWinControl::set_property(name, v, r);
}

}  // namespace vcl
