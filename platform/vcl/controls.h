// Visual controls: bounds relative to the parent, alignment, visibility, fonts, painting.
#pragma once

#include <string>
#include <vector>

#include "platform/vcl/classes.h"
#include "platform/vcl/layout_reader.h"

typedef struct _cairo cairo_t;

namespace vcl {

class TWinControl;
class TForm;

class TControl : public TComponent {
 public:
  explicit TControl(TComponent* owner);
  ~TControl() override;
  const char* ClassName() const override { return "TControl"; }

  // Position and size relative to the parent's client area.
  Property<TControl, int> Left{this, &TControl::get_left, &TControl::set_left};
  Property<TControl, int> Top{this, &TControl::get_top, &TControl::set_top};
  Property<TControl, int> Width{this, &TControl::get_width, &TControl::set_width};
  Property<TControl, int> Height{this, &TControl::get_height, &TControl::set_height};
  Property<TControl, TAlign> Align{this, &TControl::get_align, &TControl::set_align};
  Property<TControl, bool> Visible{this, &TControl::get_visible, &TControl::set_visible};
  Property<TControl, bool> Enabled{this, &TControl::get_enabled, &TControl::set_enabled};
  TextProperty<TControl> Caption{this, &TControl::get_caption, &TControl::set_caption};
  TextProperty<TControl> Hint{this, &TControl::get_hint, &TControl::set_hint};
  bool ShowHint = false;
  TColor Color = clBtnFace;
  bool ParentColor = true;
  TFont Font;
  bool ParentFont = true;
  TNotifyEvent OnClick;

  virtual void SetBounds(int left, int top, int width, int height);
  RECT BoundsRect() const { return {left_, top_, left_ + width_, top_ + height_}; }
  int ClientWidth() const { return ClientRect().right; }
  int ClientHeight() const { return ClientRect().bottom; }
  virtual RECT ClientRect() const { return {0, 0, width_, height_}; }

  TWinControl* Parent() const { return parent_; }
  virtual void SetParent(TWinControl* parent);
  // The form this control lies on (itself for a form), or null.
  TForm* parent_form() const;
  // Visible here and on every parent up to the form.
  bool Showing() const;
  // Position of the control's top-left corner in its form's client area.
  POINT form_origin() const;

  void Show() { Visible = true; }
  void Hide() { Visible = false; }
  // Performs a click as the user's click would (fires OnClick through the error guard).
  virtual void Click();
  virtual void Invalidate();
  void Repaint() { Invalidate(); }
  void Update() { Invalidate(); }

  // The font and colour this control paints with (its parent's while ParentFont/ParentColor).
  const TFont& effective_font() const;
  TColor effective_color() const;

  // Windowed controls lie above the graphic controls of the same parent, whatever their order.
  virtual bool is_windowed() const { return false; }
  // Paints this control (and its children) with the origin at the parent's client origin.
  void PaintTo(cairo_t* cr);

  bool set_property(std::string_view name, const PropValue& value, LayoutReader& reader) override;

 protected:
  friend class TWinControl;
  // Paints the control's own face, origin at its top-left corner, clipped to its bounds.
  virtual void Paint(cairo_t* cr);
  virtual void paint_children(cairo_t*) {}
  virtual void visible_changed() {}
  virtual void bounds_changed(bool /*resized*/) {}
  void request_parent_realign();

  int get_left() const { return left_; }
  int get_top() const { return top_; }
  int get_width() const { return width_; }
  int get_height() const { return height_; }
  void set_left(int v) { SetBounds(v, top_, width_, height_); }
  void set_top(int v) { SetBounds(left_, v, width_, height_); }
  void set_width(int v) { SetBounds(left_, top_, v, height_); }
  void set_height(int v) { SetBounds(left_, top_, width_, v); }
  TAlign get_align() const { return align_; }
  void set_align(TAlign a);
  bool get_visible() const { return visible_; }
  virtual void set_visible(bool v);
  bool get_enabled() const { return enabled_; }
  virtual void set_enabled(bool v);
  const std::string& get_caption() const { return caption_; }
  virtual void set_caption(std::string s);
  const std::string& get_hint() const { return hint_; }
  void set_hint(std::string s) { hint_ = std::move(s); }

  int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  TAlign align_ = alNone;
  bool visible_ = true;
  bool enabled_ = true;
  std::string caption_;
  std::string hint_;
  TWinControl* parent_ = nullptr;
};

// A control that holds child controls and aligns them.
class TWinControl : public TControl {
 public:
  explicit TWinControl(TComponent* owner);
  ~TWinControl() override;
  const char* ClassName() const override { return "TWinControl"; }

  int ControlCount() const { return static_cast<int>(controls_.size()); }
  TControl* Controls(int i) const { return controls_.at(static_cast<std::size_t>(i)); }
  TNotifyEvent OnResize;

  // Holds alignment while many changes are made (layout loading); the last EnableAlign aligns.
  void DisableAlign() { ++align_disabled_; }
  void EnableAlign();
  // Places the aligned children in the client area, as the class library does: top ones
  // stacked downward in creation order, bottom ones upward, then left and right ones in the
  // band between, and the client one in what is left. Hidden children take no room.
  void Realign();
  // The client area less the frame (bevels, group caption, tab row) where children are aligned.
  virtual RECT align_rect() const { return ClientRect(); }

  bool is_windowed() const override { return true; }
  bool set_property(std::string_view name, const PropValue& value, LayoutReader& reader) override;

 protected:
  friend class TControl;
  void insert_control(TControl* c) { controls_.push_back(c); }
  void remove_control(TControl* c);
  void paint_children(cairo_t* cr) override;
  void bounds_changed(bool resized) override;
  virtual void Resize();
  virtual void align_controls(RECT& rect);

  std::vector<TControl*> controls_;
  int align_disabled_ = 0;
  bool align_pending_ = false;
  bool aligning_ = false;
};

// A windowless control painted by its parent (labels, pictures, speed buttons).
class TGraphicControl : public TControl {
 public:
  using TControl::TControl;
  const char* ClassName() const override { return "TGraphicControl"; }
};

}  // namespace vcl
