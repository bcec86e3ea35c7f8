// Visual controls: bounds relative to the parent, alignment, visibility, fonts, painting.
#include "platform/vcl/controls.h"

#include <cairo.h>

#include <algorithm>

#include "platform/vcl/dispatch.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/painting.h"

namespace vcl {

// ---- TControl -------------------------------------------------------------------------------

TControl::TControl(TComponent* owner) : TComponent(owner) {}

// Only detaches from the parent's control list, so the parent never keeps a pointer to a destroyed
// control; no realign or repaint happens here, even for an aligned control.
TControl::~TControl() {
  if (parent_) parent_->remove_control(this);
}

// Setting the same parent does nothing. An aligned, visible control realigns both the old and the
// new parent, because it gives up room in one and takes room in the other; a hidden or unaligned
// one only causes a repaint.
void TControl::SetParent(TWinControl* parent) {
  if (parent == parent_) return;
  if (parent_) {
    parent_->remove_control(this);
    if (align_ != alNone && visible_) parent_->Realign();
  }
  parent_ = parent;
  if (parent_) {
    parent_->insert_control(this);
    if (align_ != alNone && visible_) parent_->Realign();
  }
  // Runs after parent_ changes, so it repaints the form the control now lies on; without a form it
  // does nothing.
  Invalidate();
}

// Climbs to the topmost ancestor; the result is null when that root is not a TForm, as for a
// control not yet placed on a form.
TForm* TControl::parent_form() const {
  const TControl* c = this;
  while (c->parent_) c = c->parent_;
  return dynamic_cast<TForm*>(const_cast<TControl*>(c));
}

// Checks this control and each ancestor; one hidden link hides the whole chain.
bool TControl::Showing() const {
  for (const TControl* c = this; c; c = c->parent_)
    if (!c->visible_) return false;
  return true;
}

// Adds up left/top of this control and every ancestor except the root, whose own position is not
// part of its client coordinates: a button at (10,5) in a panel at (20,30) on a form gives
// (30,35).
POINT TControl::form_origin() const {
  POINT p;
  for (const TControl* c = this; c && c->parent_; c = c->parent_) {
    p.x += c->left_;
    p.y += c->top_;
  }
  return p;
}

// Negative sizes become 0. An unchanged rectangle returns early, so repeated alignment settles
// instead of looping; resized lets a pure move skip the container's own realign and OnResize.
void TControl::SetBounds(int left, int top, int width, int height) {
  if (width < 0) width = 0;
  if (height < 0) height = 0;
  if (left == left_ && top == top_ && width == width_ && height == height_) return;
  const bool resized = width != width_ || height != height_;
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  bounds_changed(resized);
  // A size change of an aligned control moves its aligned siblings.
  if (align_ != alNone) request_parent_realign();
  Invalidate();
}

// Skipped while the parent is aligning, because align_controls sets each child's bounds and would
// otherwise re-enter the parent's Realign.
void TControl::request_parent_realign() {
  if (parent_ && !parent_->aligning_) parent_->Realign();
}

// Realigns the parent whatever the visibility; a control switched to alNone keeps the bounds it
// was last given.
void TControl::set_align(TAlign a) {
  if (a == align_) return;
  align_ = a;
  if (parent_) parent_->Realign();
}

// Only aligned children make the parent realign, since hidden aligned children take no room;
// visible_changed runs before the repaint.
void TControl::set_visible(bool v) {
  if (v == visible_) return;
  visible_ = v;
  if (align_ != alNone && parent_) parent_->Realign();
  visible_changed();
  Invalidate();
}

void TControl::set_enabled(bool v) {
  if (v == enabled_) return;
  enabled_ = v;
  Invalidate();
}

void TControl::set_caption(std::string s) {
  if (s == caption_) return;
  caption_ = std::move(s);
  Invalidate();
}

// Goes through fire, so a missing OnClick does nothing and an error follows the guard_event rules.
void TControl::Click() { fire(OnClick, static_cast<TObject*>(this)); }

// Repaints the whole form window, not just this control's rectangle.
void TControl::Invalidate() {
  if (TForm* f = parent_form()) f->invalidate_window();
}

// Walks up while ParentFont is set and stops at the first control with its own font, or at the
// root: a label with ParentFont on a panel with ParentFont=false paints with the panel's Font.
const TFont& TControl::effective_font() const {
  const TControl* c = this;
  while (c->ParentFont && c->parent_) c = c->parent_;
  return c->Font;
}

TColor TControl::effective_color() const {
  const TControl* c = this;
  while (c->ParentColor && c->parent_) c = c->parent_;
  return c->Color;
}

// Hidden or empty controls skip their children too. Translating and then clipping lets Paint and
// the children draw in this control's own coordinates without spilling outside it; save/restore
// undoes both for the next sibling.
void TControl::PaintTo(cairo_t* cr) {
  if (!visible_ || width_ <= 0 || height_ <= 0) return;
  cairo_save(cr);
  cairo_translate(cr, left_, top_);
  cairo_rectangle(cr, 0, 0, width_, height_);
  cairo_clip(cr);
  Paint(cr);
  paint_children(cr);
  cairo_restore(cr);
}

void TControl::Paint(cairo_t*) {}

// Every name handled here returns true; names this class does not know fall through to TComponent.
bool TControl::set_property(std::string_view name, const PropValue& v, LayoutReader& r) {
  if (name == "Left") { Left = static_cast<int>(r.as_int(v)); return true; }
  if (name == "Top") { Top = static_cast<int>(r.as_int(v)); return true; }
  if (name == "Width") { Width = static_cast<int>(r.as_int(v)); return true; }
  if (name == "Height") { Height = static_cast<int>(r.as_int(v)); return true; }
  if (name == "Align") {
    Align = r.as_enum<TAlign>(v, {{"alNone", alNone}, {"alTop", alTop}, {"alBottom", alBottom},
                                  {"alLeft", alLeft}, {"alRight", alRight}, {"alClient", alClient}});
    return true;
  }
  if (name == "Visible") { Visible = r.as_bool(v); return true; }
  if (name == "Enabled") { Enabled = r.as_bool(v); return true; }
  if (name == "Caption") { Caption = r.as_text(v); return true; }
  if (name == "Hint") { Hint = r.as_text(v); return true; }
  if (name == "ShowHint") { ShowHint = r.as_bool(v); return true; }
  // A layout colour clears ParentColor so the colour is used; a later ParentColor entry can set it
  // back.
  if (name == "Color") { Color = r.as_color(v); ParentColor = false; return true; }
  if (name == "ParentColor") { ParentColor = r.as_bool(v); return true; }
  if (name == "ParentFont") { ParentFont = r.as_bool(v); return true; }
  if (name.starts_with("Font.")) {
    // A font of its own: start from what the control showed so far.
    if (ParentFont) Font = effective_font();
    ParentFont = false;
    const std::string_view part = name.substr(5);
    if (part == "Name") { Font.Name = r.as_text(v); return true; }
    if (part == "Height") { Font.Height = static_cast<int>(r.as_int(v)); return true; }
    if (part == "Size") { Font.SetSize(static_cast<int>(r.as_int(v))); return true; }
    if (part == "Color") { Font.Color = r.as_color(v); return true; }
    // The style set is replaced, not merged; an unknown style name makes the reader fail.
    if (part == "Style") {
      Font.Style.clear();
      for (const std::string& s : r.as_set(v)) {
        if (s == "fsBold") Font.Style.insert(fsBold);
        else if (s == "fsItalic") Font.Style.insert(fsItalic);
        else if (s == "fsUnderline") Font.Style.insert(fsUnderline);
        else if (s == "fsStrikeOut") Font.Style.insert(fsStrikeOut);
        else r.fail("unknown font style '" + s + "'");
      }
      return true;
    }
    if (part == "Charset") { r.as_int(v); return true; }  // every text is GBK here
    // An unknown Font.* part returns false here without reaching TComponent.
    return false;
  }
  if (name == "OnClick") { OnClick = r.handler<TNotifyEvent>(v); return true; }
  return TComponent::set_property(name, v, r);
}

// ---- TWinControl ----------------------------------------------------------------------------

TWinControl::TWinControl(TComponent* owner) : TControl(owner) {}

TWinControl::~TWinControl() {
  // Children still here are owned elsewhere (by the form); they just lose their parent.
  for (TControl* c : controls_) c->parent_ = nullptr;
  controls_.clear();
}

// Removes every occurrence of c; it does not realign the remaining children.
void TWinControl::remove_control(TControl* c) {
  controls_.erase(std::remove(controls_.begin(), controls_.end(), c), controls_.end());
}

// Disable/Enable pairs nest by count: only the call that brings the count back to 0 aligns, and
// only if a Realign was asked for in between. A call with the count already 0 does nothing.
void TWinControl::EnableAlign() {
  if (align_disabled_ > 0 && --align_disabled_ == 0 && align_pending_) Realign();
}

// While alignment is held this only marks it pending. aligning_ blocks re-entry from the
// children's SetBounds, and it is reset before the rethrow so that later realigns are not blocked
// for good.
void TWinControl::Realign() {
  if (align_disabled_ > 0) {
    align_pending_ = true;
    return;
  }
  if (aligning_) return;
  align_pending_ = false;
  aligning_ = true;
  RECT rect = align_rect();
  try {
    align_controls(rect);
  } catch (...) {
    aligning_ = false;
    throw;
  }
  aligning_ = false;
}

// Five passes in a fixed order, each shrinking rect. Example: a 200x100 client area with a top
// child 20 high, a left child 50 wide and a client child gives top (0,0,200,20), left (0,20,50,80)
// and client (50,20,150,80). When rect is used up, band sizes clamp to 0.
void TWinControl::align_controls(RECT& rect) {
  for (TAlign kind : {alTop, alBottom, alLeft, alRight, alClient}) {
    for (TControl* c : controls_) {
      if (c->align_ != kind || !c->visible_) continue;
      const int w = c->width_, h = c->height_;
      const int band_w = std::max(0L, static_cast<long>(rect.right - rect.left));
      const int band_h = std::max(0L, static_cast<long>(rect.bottom - rect.top));
      switch (kind) {
        case alTop:
          c->SetBounds(rect.left, rect.top, band_w, h);
          rect.top += h;
          break;
        case alBottom:
          rect.bottom -= h;
          c->SetBounds(rect.left, rect.bottom, band_w, h);
          break;
        case alLeft:
          c->SetBounds(rect.left, rect.top, w, band_h);
          rect.left += w;
          break;
        case alRight:
          rect.right -= w;
          c->SetBounds(rect.right, rect.top, w, band_h);
          break;
        case alClient:
          c->SetBounds(rect.left, rect.top, band_w, band_h);
          break;
        default:
          break;
      }
    }
  }
}

// A pure move does nothing. Children are realigned before Resize, so OnResize handlers see the
// final child layout.
void TWinControl::bounds_changed(bool resized) {
  if (!resized) return;
  Realign();
  Resize();
}

// OnResize does not fire while the layout is being read.
void TWinControl::Resize() {
  if (!loading()) fire(OnResize, static_cast<TObject*>(this));
}

void TWinControl::paint_children(cairo_t* cr) {
  // Graphic controls first, windowed ones above them, each group in creation order.
  for (TControl* c : controls_)
    if (!c->is_windowed()) c->PaintTo(cr);
  for (TControl* c : controls_)
    if (c->is_windowed()) c->PaintTo(cr);
}

bool TWinControl::set_property(std::string_view name, const PropValue& v, LayoutReader& r) {
  if (name == "OnResize") { OnResize = r.handler<TNotifyEvent>(v); return true; }
  if (name == "TabOrder" || name == "TabStop") {  // keyboard focus order: not simulated
    // The value is read according to its kind and then dropped.
    if (v.kind == PropValue::kInt) r.as_int(v); else r.as_bool(v);
    return true;
  }
  return TControl::set_property(name, v, r);
}

}  // namespace vcl
