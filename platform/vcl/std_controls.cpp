// Standard controls: panels, group boxes, labels, buttons, check boxes, edits and memos.
#include "platform/vcl/std_controls.h"

#include <cairo.h>

#include <algorithm>

#include "platform/vcl/dispatch.h"
#include "platform/vcl/painting.h"

namespace vcl {

using paint::HAlign;
using paint::VAlign;

namespace {

// Only these four identifiers are accepted. Any other value, including a non-identifier, fails
// with the reader's file:line error.
TBevelCut read_bevel(const PropValue& v, LayoutReader& r) {
  return r.as_enum<TBevelCut>(v, {{"bvNone", bvNone}, {"bvLowered", bvLowered},
                                  {"bvRaised", bvRaised}, {"bvSpace", bvSpace}});
}

// Always reports the property as handled, so callers can return its result directly. A missing
// file leaves the picture empty, while a path to a non-file fails inside as_picture_path.
bool read_picture(TPicture& picture, const PropValue& v, LayoutReader& r) {
  picture.LoadFromResource(r.as_picture_path(v));
  return true;
}

}  // namespace

// ---- TPanel ---------------------------------------------------------------------------------

TPanel::TPanel(TComponent* owner) : TWinControl(owner) {
  // These are default sizes. Left, top, width and height from the layout override them later.
  width_ = 185;
  height_ = 41;
  ParentColor = false;
}

RECT TPanel::align_rect() const {
  RECT r = ClientRect();
  // Every bevel other than bvNone takes BevelWidth of room, bvSpace included, even though Paint
  // draws nothing for it. Example: BorderWidth 2, BevelWidth 1, outer raised and inner none gives
  // an inset of 3 on each side.
  int inset = BorderWidth;
  if (BevelOuter != bvNone) inset += BevelWidth;
  if (BevelInner != bvNone) inset += BevelWidth;
  r.left += inset;
  r.top += inset;
  r.right -= inset;
  r.bottom -= inset;
  return r;
}

void TPanel::Paint(cairo_t* cr) {
  paint::fill_rect(cr, 0, 0, width_, height_, effective_color());
  // The outer bevel sits on the panel's edge. The inner bevel is inset by BevelWidth, and the
  // caption is drawn last, centred over both.
  if (BevelOuter == bvRaised || BevelOuter == bvLowered)
    paint::bevel(cr, 0, 0, width_, height_, BevelOuter == bvRaised);
  if (BevelInner == bvRaised || BevelInner == bvLowered)
    paint::bevel(cr, BevelWidth, BevelWidth, width_ - 2 * BevelWidth, height_ - 2 * BevelWidth,
                 BevelInner == bvRaised);
  paint::draw_text(cr, caption_, effective_font(), 0, 0, width_, height_, HAlign::kCenter,
                   VAlign::kCenter);
}

// Names not matched here go to TWinControl::set_property, and its answer is returned.
bool TPanel::set_property(std::string_view name, const PropValue& v, LayoutReader& r) {
  if (name == "BevelOuter") { BevelOuter = read_bevel(v, r); return true; }
  if (name == "BevelInner") { BevelInner = read_bevel(v, r); return true; }
  if (name == "BevelWidth") { BevelWidth = static_cast<int>(r.as_int(v)); return true; }
  if (name == "BorderWidth") { BorderWidth = static_cast<int>(r.as_int(v)); return true; }
  return TWinControl::set_property(name, v, r);
}

// ---- TGroupBox ------------------------------------------------------------------------------

TGroupBox::TGroupBox(TComponent* owner) : TWinControl(owner) {
  width_ = 185;
  height_ = 105;
}

RECT TGroupBox::align_rect() const {
  RECT r = ClientRect();
  // The top is inset by one line of caption plus 2 pixels so children stay below the caption. The
  // other sides lose 1 pixel for the frame.
  r.top += effective_font().pixel_height() + 2;
  r.left += 1;
  r.right -= 1;
  r.bottom -= 1;
  return r;
}

void TGroupBox::Paint(cairo_t* cr) {
  paint::fill_rect(cr, 0, 0, width_, height_, effective_color());
  const int th = effective_font().pixel_height();
  // The frame's top line runs at half the text height, through the caption's middle. The fill from
  // x = 6, 4 pixels wider than the text, masks the line behind the caption, which is drawn at x =
  // 8, leaving 2 pixels clear on each side.
  const int line_y = th / 2;
  paint::frame_rect(cr, 0, line_y, width_, height_ - line_y, RGB(160, 160, 160));
  int tw = 0, h = 0;
  paint::text_extent(caption_, effective_font(), tw, h);
  if (!caption_.empty()) {
    paint::fill_rect(cr, 6, 0, tw + 4, h, effective_color());
    paint::draw_text(cr, caption_, effective_font(), 8, 0, width_ - 10, h);
  }
}

// ---- TLabel ---------------------------------------------------------------------------------

TLabel::TLabel(TComponent* owner) : TGraphicControl(owner) {
  width_ = 32;
  height_ = 13;
}

void TLabel::AdjustSize() {
  // Nothing resizes while loading, since Loaded calls this once all properties are set. AutoSize
  // off or WordWrap on also keep the layout's size. An empty caption is measured as a space, so
  // the label keeps a line's height but gets width 0.
  if (!auto_size_ || loading() || WordWrap) return;
  int w = 0, h = 0;
  paint::text_extent(caption_.empty() ? std::string(" ") : caption_, effective_font(), w, h);
  SetBounds(left_, top_, caption_.empty() ? 0 : w, h);
}

void TLabel::set_caption(std::string s) {
  TControl::set_caption(std::move(s));
  // The label is resized after every caption change.
  AdjustSize();
}

void TLabel::set_auto_size(bool v) {
  auto_size_ = v;
  AdjustSize();
}

void TLabel::Loaded() { AdjustSize(); }

void TLabel::Paint(cairo_t* cr) {
  // When Transparent, nothing is filled and whatever lies below shows through.
  if (!Transparent) paint::fill_rect(cr, 0, 0, width_, height_, effective_color());
  const HAlign h = Alignment == taCenter ? HAlign::kCenter
                   : Alignment == taRightJustify ? HAlign::kRight : HAlign::kLeft;
  // Only tlCenter centres vertically; every other Layout value draws from the top. A disabled
  // label overrides the font colour with clGrayText.
  paint::draw_text(cr, caption_, effective_font(), 0, 0, width_, height_, h,
                   Layout == tlCenter ? VAlign::kCenter : VAlign::kTop, WordWrap,
                   enabled_ ? clNone : clGrayText);
}

bool TLabel::set_property(std::string_view name, const PropValue& v, LayoutReader& r) {
  // Assigning the field directly, rather than through the AutoSize property, skips AdjustSize
  // while reading; Loaded resizes afterwards.
  if (name == "AutoSize") { auto_size_ = r.as_bool(v); return true; }
  if (name == "Transparent") { Transparent = r.as_bool(v); return true; }
  if (name == "WordWrap") { WordWrap = r.as_bool(v); return true; }
  if (name == "Alignment") {
    Alignment = r.as_enum<TAlignment>(
        v, {{"taLeftJustify", taLeftJustify}, {"taRightJustify", taRightJustify}, {"taCenter", taCenter}});
    return true;
  }
  if (name == "Layout") {
    Layout = r.as_enum<TTextLayout>(v, {{"tlTop", tlTop}, {"tlCenter", tlCenter}, {"tlBottom", tlBottom}});
    return true;
  }
  return TGraphicControl::set_property(name, v, r);
}

// ---- TButton, TBitBtn, TSpeedButton ---------------------------------------------------------

TButton::TButton(TComponent* owner) : TWinControl(owner) {
  width_ = 75;
  height_ = 25;
}

void TButton::Paint(cairo_t* cr) {
  paint::fill_rect(cr, 0, 0, width_, height_, clBtnFace);
  paint::bevel(cr, 0, 0, width_, height_, true);
  paint::draw_text(cr, caption_, effective_font(), 0, 0, width_, height_, HAlign::kCenter,
                   VAlign::kCenter, false, enabled_ ? clNone : clGrayText);
}

bool TButton::set_property(std::string_view name, const PropValue& v, LayoutReader& r) {
  if (name == "Default") { Default = r.as_bool(v); return true; }
  if (name == "Cancel") { Cancel = r.as_bool(v); return true; }
  if (name == "ModalResult") { ModalResult = static_cast<int>(r.as_int(v)); return true; }
  return TWinControl::set_property(name, v, r);
}

void TBitBtn::Paint(cairo_t* cr) {
  paint::fill_rect(cr, 0, 0, width_, height_, clBtnFace);
  paint::bevel(cr, 0, 0, width_, height_, true);
  // The glyph starts 4 pixels in and is centred vertically. The caption is centred in what
  // remains, up to 2 pixels from the right edge. Example: width 75 with a 16-pixel glyph gives x =
  // 22 and a text box 51 wide.
  int x = 4;
  if (!Glyph.Empty()) {
    Glyph.Draw(cr, 4, (height_ - Glyph.Height()) / 2, Glyph.Width(), Glyph.Height(), false);
    x += Glyph.Width() + 2;
  }
  paint::draw_text(cr, caption_, effective_font(), x, 0, width_ - x - 2, height_, HAlign::kCenter,
                   VAlign::kCenter, false, enabled_ ? clNone : clGrayText);
}

bool TBitBtn::set_property(std::string_view name, const PropValue& v, LayoutReader& r) {
  if (name == "Glyph") return read_picture(Glyph, v, r);
  return TButton::set_property(name, v, r);
}

TSpeedButton::TSpeedButton(TComponent* owner) : TGraphicControl(owner) {
  width_ = 23;
  height_ = 22;
}

void TSpeedButton::Paint(cairo_t* cr) {
  // A flat button has no face of its own while the mouse is elsewhere: the picture below shows.
  if (!Flat) {
    paint::fill_rect(cr, 0, 0, width_, height_, clBtnFace);
    paint::bevel(cr, 0, 0, width_, height_, true);
  }
  // The glyph is centred in the button, and any caption is drawn over it.
  if (!Glyph.Empty())
    Glyph.Draw(cr, (width_ - Glyph.Width()) / 2, (height_ - Glyph.Height()) / 2, Glyph.Width(),
               Glyph.Height(), false);
  paint::draw_text(cr, caption_, effective_font(), 0, 0, width_, height_, HAlign::kCenter,
                   VAlign::kCenter, false, enabled_ ? clNone : clGrayText);
}

bool TSpeedButton::set_property(std::string_view name, const PropValue& v, LayoutReader& r) {
  if (name == "Flat") { Flat = r.as_bool(v); return true; }
  if (name == "Glyph") return read_picture(Glyph, v, r);
  return TGraphicControl::set_property(name, v, r);
}

// ---- TCheckBox ------------------------------------------------------------------------------

TCheckBox::TCheckBox(TComponent* owner) : TWinControl(owner) {
  width_ = 97;
  height_ = 17;
}

void TCheckBox::set_checked(bool v) {
  // Setting the same value returns early, with no repaint and no click. Calling TControl::Click
  // rather than Click keeps this from re-entering the toggling override.
  if (v == checked_) return;
  checked_ = v;
  Invalidate();
  if (!loading()) TControl::Click();
}

// Toggles through the Checked property, so set_checked does the repaint and the base click.
void TCheckBox::Click() { Checked = !checked_; }

void TCheckBox::Paint(cairo_t* cr) {
  paint::fill_rect(cr, 0, 0, width_, height_, effective_color());
  // The box is 13 pixels square and centred vertically: a height of 17 gives by = 2. The tick
  // coordinates below are relative to that box.
  const int box = 13, by = (height_ - box) / 2;
  paint::fill_rect(cr, 0, by, box, box, enabled_ ? clWindow : clBtnFace);
  paint::frame_rect(cr, 0, by, box, box, RGB(112, 112, 112));
  if (checked_) {
    paint::set_color(cr, clBlack);
    cairo_set_line_width(cr, 2);
    cairo_move_to(cr, 3, by + 6.5);
    cairo_line_to(cr, 5.5, by + 9.5);
    cairo_line_to(cr, 10, by + 3.5);
    cairo_stroke(cr);
  }
  paint::draw_text(cr, caption_, effective_font(), box + 4, 0, width_ - box - 4, height_,
                   HAlign::kLeft, VAlign::kCenter, false, enabled_ ? clNone : clGrayText);
}

bool TCheckBox::set_property(std::string_view name, const PropValue& v, LayoutReader& r) {
  if (name == "Checked") { Checked = r.as_bool(v); return true; }
  if (name == "State") {
    // Only cbChecked sets the box; cbGrayed reads as unchecked.
    Checked = r.as_enum<TCheckBoxState>(
                  v, {{"cbUnchecked", cbUnchecked}, {"cbChecked", cbChecked}, {"cbGrayed", cbGrayed}}) ==
              cbChecked;
    return true;
  }
  return TWinControl::set_property(name, v, r);
}

// ---- TEdit ----------------------------------------------------------------------------------

TEdit::TEdit(TComponent* owner) : TWinControl(owner) {
  width_ = 121;
  height_ = 21;
  Color = clWindow;
  ParentColor = false;
}

void TEdit::set_text(std::string s) {
  // The same text returns early, so OnChange does not fire. New text puts the caret at its end and
  // clears the selection.
  if (s == text_) return;
  text_ = std::move(s);
  SelStart = static_cast<int>(text_.size());
  SelLength = 0;
  Invalidate();
  Change();
}

void TEdit::Change() {
  // Suppressed while loading, so text set from the layout fires no handler.
  if (!loading()) fire(OnChange, static_cast<TObject*>(this));
}

void TEdit::SelectAll() {
  SelStart = 0;
  SelLength = static_cast<int>(text_.size());
  Invalidate();
}

void TEdit::Paint(cairo_t* cr) {
  // A disabled edit paints clBtnFace instead of its Color.
  paint::fill_rect(cr, 0, 0, width_, height_, enabled_ ? effective_color() : clBtnFace);
  paint::bevel(cr, 0, 0, width_, height_, false);
  paint::draw_text(cr, text_, effective_font(), 3, 0, width_ - 6, height_, HAlign::kLeft,
                   VAlign::kCenter);
}

bool TEdit::set_property(std::string_view name, const PropValue& v, LayoutReader& r) {
  if (name == "Text") { Text = r.as_text(v); return true; }
  if (name == "ReadOnly") { ReadOnly = r.as_bool(v); return true; }
  if (name == "MaxLength") { MaxLength = static_cast<int>(r.as_int(v)); return true; }
  if (name == "OnChange") { OnChange = r.handler<TNotifyEvent>(v); return true; }
  return TWinControl::set_property(name, v, r);
}

// ---- TMemo ----------------------------------------------------------------------------------

TMemo::TMemo(TComponent* owner) : TWinControl(owner) {
  width_ = 185;
  height_ = 89;
  Color = clWindow;
  ParentColor = false;
  // Any change to Lines repaints the memo, and fires OnChange unless loading.
  Lines.OnChange = [this] {
    Invalidate();
    if (!loading()) fire(OnChange, static_cast<TObject*>(this));
  };
}

std::string TMemo::Text() const {
  std::string t = Lines.Text();
  // Drops the last two bytes. If Lines.Text() gives "a\r\nb\r\n", the result is "a\r\nb". The size
  // check leaves an empty or one-byte text unchanged.
  if (t.size() >= 2) t.resize(t.size() - 2);
  return t;
}

void TMemo::Paint(cairo_t* cr) {
  paint::fill_rect(cr, 0, 0, width_, height_, effective_color());
  paint::bevel(cr, 0, 0, width_, height_, false);
  const TFont& font = effective_font();
  int cw = 0, line_h = 0;
  // The height of "Wg" covers both ascender and descender and serves as the row height. A zero
  // height stops painting before the division below.
  paint::text_extent("Wg", font, cw, line_h);
  if (line_h <= 0) return;
  const int bar = 16;
  // 3 pixels of margin on each side, minus 16 for a vertical bar. The text height likewise loses 4
  // pixels, minus 16 for a horizontal bar.
  const int text_w = width_ - 6 - ((ScrollBars == ssVertical || ScrollBars == ssBoth) ? bar : 0);
  const int text_h = height_ - 4 - ((ScrollBars == ssHorizontal || ScrollBars == ssBoth) ? bar : 0);
  // The view follows the newest lines, as a memo that is appended to scrolls to its end.
  const int rows = std::max(1, text_h / line_h);
  const int first = std::max(0, Lines.Count() - rows);
  for (int i = first, y = 2; i < Lines.Count() && y < text_h; ++i, y += line_h)
    paint::draw_text(cr, Lines[i], font, 3, y, text_w, line_h);
  if (ScrollBars == ssVertical || ScrollBars == ssBoth)
    paint::fill_rect(cr, width_ - 2 - bar, 2, bar, height_ - 4, clScrollBar);
  if (ScrollBars == ssHorizontal || ScrollBars == ssBoth)
    paint::fill_rect(cr, 2, height_ - 2 - bar, width_ - 4, bar, clScrollBar);
}

bool TMemo::set_property(std::string_view name, const PropValue& v, LayoutReader& r) {
  // Lines and Lines.Strings are accepted alike; each replaces the whole list.
  if (name == "Lines") { Lines.set_items(r.as_list(v)); return true; }
  if (name == "Lines.Strings") { Lines.set_items(r.as_list(v)); return true; }
  if (name == "ReadOnly") { ReadOnly = r.as_bool(v); return true; }
  if (name == "WordWrap") { WordWrap = r.as_bool(v); return true; }
  if (name == "ScrollBars") {
    ScrollBars = r.as_enum<TScrollStyle>(
        v, {{"ssNone", ssNone}, {"ssHorizontal", ssHorizontal}, {"ssVertical", ssVertical}, {"ssBoth", ssBoth}});
    return true;
  }
  if (name == "OnChange") { OnChange = r.handler<TNotifyEvent>(v); return true; }
  return TWinControl::set_property(name, v, r);
}

}  // namespace vcl
