// Further controls: pictures, splitters, status bars, page controls, the timer component and the
// browser control's stand-in.
#include "platform/vcl/ext_ctrls.h"

#include <cairo.h>

#include <algorithm>

#include "platform/timers.h"
#include "platform/vcl/dispatch.h"
#include "platform/vcl/painting.h"

namespace vcl {

using paint::HAlign;
using paint::VAlign;

// ---- TImage ---------------------------------------------------------------------------------

TImage::TImage(TComponent* owner) : TGraphicControl(owner) {
  width_ = 105;
  height_ = 105;
}

void TImage::LoadPicture(std::string_view relative_path) {
  Picture.LoadFromResource(relative_path);
  PictureChanged();
}

// While a layout is loading, AutoSize is left alone; the Loaded override calls this again once
// every property is read, so the control is sized whatever order Picture and AutoSize come in.
// With AutoSize, only width and height change; left and top stay.
void TImage::PictureChanged() {
  if (AutoSize && !Picture.Empty() && !loading())
    SetBounds(left_, top_, Picture.Width(), Picture.Height());
  Invalidate();
}

void TImage::Paint(cairo_t* cr) {
  if (Picture.Empty()) return;
  // Stretch is checked first, so it wins when Center is set as well.
  if (Stretch) {
    Picture.Draw(cr, 0, 0, width_, height_, true);
  } else if (Center) {
    // Centring uses integer halves: a 40x20 picture in the default 105x105 control is drawn at
    // (32, 42). A picture larger than the control gets negative offsets, so its middle lines up
    // with the control's middle.
    Picture.Draw(cr, (width_ - Picture.Width()) / 2, (height_ - Picture.Height()) / 2,
                 Picture.Width(), Picture.Height(), false);
  } else {
    // Drawn at its own size from the top-left corner, cut off at the control's edges.
    Picture.Draw(cr, 0, 0, width_, height_, false);
  }
}

bool TImage::set_property(std::string_view name, const PropValue& v, LayoutReader& r) {
  // Loading the picture here does not call PictureChanged; the AutoSize step runs from Loaded once
  // the whole layout is read.
  if (name == "Picture" || name == "Picture.Data") { Picture.LoadFromResource(r.as_picture_path(v)); return true; }
  if (name == "Stretch") { Stretch = r.as_bool(v); return true; }
  if (name == "Center") { Center = r.as_bool(v); return true; }
  if (name == "Transparent") { Transparent = r.as_bool(v); return true; }
  if (name == "AutoSize") { AutoSize = r.as_bool(v); return true; }
  return TGraphicControl::set_property(name, v, r);
}

// ---- TSplitter ------------------------------------------------------------------------------

TSplitter::TSplitter(TComponent* owner) : TGraphicControl(owner) {
  // A splitter starts as a thin strip docked on the left.
  width_ = 3;
  height_ = 100;
  align_ = alLeft;
}

void TSplitter::Paint(cairo_t* cr) { paint::fill_rect(cr, 0, 0, width_, height_, effective_color()); }

bool TSplitter::set_property(std::string_view name, const PropValue& v, LayoutReader& r) {
  if (name == "MinSize") { MinSize = static_cast<int>(r.as_int(v)); return true; }
  return TGraphicControl::set_property(name, v, r);
}

// ---- TStatusBar -----------------------------------------------------------------------------

TStatusBar::TStatusBar(TComponent* owner) : TWinControl(owner) {
  width_ = 200;
  height_ = 19;
  align_ = alBottom;
}

void TStatusBar::Paint(cairo_t* cr) {
  paint::fill_rect(cr, 0, 0, width_, height_, clBtnFace);
  const TFont& font = effective_font();
  // The simple style shows one text across the whole bar, 3 pixels in from each side; the panels
  // are not drawn at all.
  if (SimplePanel) {
    paint::draw_text(cr, SimpleText, font, 3, 0, width_ - 6, height_, HAlign::kLeft, VAlign::kCenter);
    return;
  }
  int x = 0;
  for (int i = 0; i < Panels.Count(); ++i) {
    // The last panel takes whatever width is left, whatever its own Width says. Example: a
    // 200-wide bar with widths 50, 60 and 80 puts panels at x 0, 50 and 110, the last one 90 wide.
    const int w = i + 1 == Panels.Count() ? width_ - x : Panels[i].Width;
    // The bevel is 2 pixels narrower and shorter than the panel's slot, leaving a gap before the
    // next panel; the text is inset 3 pixels on each side.
    paint::bevel(cr, x, 1, w - 2, height_ - 2, false);
    paint::draw_text(cr, Panels[i].Text, font, x + 3, 0, w - 6, height_, HAlign::kLeft, VAlign::kCenter);
    // x advances by the panel's own Width, not by the width w drawn for the last panel.
    x += Panels[i].Width;
  }
}

bool TStatusBar::set_property(std::string_view name, const PropValue& v, LayoutReader& r) {
  // Panels = (width width ...): one panel per width.
  if (name == "Panels") {
    // A value that is not a list is reported through the reader's fail.
    if (v.kind != PropValue::kList) r.fail("Panels takes a list of widths");
    // Panels from the layout replace any panels already there rather than being added to them.
    Panels.Clear();
    for (const std::string& w : v.items) {
      try {
        // std::stoi reads a leading number and stops at the first character that is not part of
        // it, so "12px" gives 12. Text with no leading number, or a number beyond an int, throws,
        // and that is reported as an invalid width.
        Panels.Add().Width = std::stoi(w);
      } catch (const std::exception&) {
        r.fail("invalid panel width '" + w + "'");
      }
    }
    return true;
  }
  if (name == "SimplePanel") { SimplePanel = r.as_bool(v); return true; }
  if (name == "SimpleText") { SimpleText = r.as_text(v); return true; }
  return TWinControl::set_property(name, v, r);
}

// ---- TTabSheet, TPageControl ----------------------------------------------------------------

TTabSheet::TTabSheet(TComponent* owner) : TWinControl(owner) { visible_ = false; }

// Null when the sheet has no parent or its parent is some other kind of control.
TPageControl* TTabSheet::PageControl() const { return dynamic_cast<TPageControl*>(parent_); }

// The index counts only the page control's sheets, in child order, so other children do not shift
// it; -1 for a sheet outside a page control.
int TTabSheet::PageIndex() const {
  TPageControl* pc = PageControl();
  if (!pc) return -1;
  const auto pages = pc->pages();
  return static_cast<int>(std::find(pages.begin(), pages.end(), this) - pages.begin());
}

void TTabSheet::SetParent(TWinControl* parent) {
  // The old page control is told before the parent changes, so it stops holding this sheet as its
  // active page.
  if (TPageControl* old = PageControl()) old->page_removed(this);
  TWinControl::SetParent(parent);
  if (TPageControl* pc = PageControl()) {
    // The sheet fills the page control's display area; the first sheet becomes active.
    RECT r = pc->align_rect();
    SetBounds(r.left, r.top, r.right - r.left, r.bottom - r.top);
    // A page control with no active page takes the first sheet put on it.
    if (!pc->active_) pc->set_active_page(this);
  }
}

void TTabSheet::set_tab_visible(bool v) {
  if (v == tab_visible_) return;
  tab_visible_ = v;
  // Hiding or showing a tab can change the tab row's height, so the page control lays out its
  // sheets again.
  if (TPageControl* pc = PageControl()) pc->Realign();
  Invalidate();
}

void TTabSheet::Paint(cairo_t* cr) { paint::fill_rect(cr, 0, 0, width_, height_, effective_color()); }

bool TTabSheet::set_property(std::string_view name, const PropValue& v, LayoutReader& r) {
  if (name == "TabVisible") { TabVisible = r.as_bool(v); return true; }
  // The image index is read and dropped; no tab image is drawn.
  if (name == "ImageIndex") { r.as_int(v); return true; }
  return TWinControl::set_property(name, v, r);
}

TPageControl::TPageControl(TComponent* owner) : TWinControl(owner) {
  width_ = 289;
  height_ = 193;
}

// Built afresh on every call by walking the children, so PageCount, Pages(i) and every layout and
// paint step rescan them.
std::vector<TTabSheet*> TPageControl::pages() const {
  std::vector<TTabSheet*> out;
  for (TControl* c : controls_)
    if (auto* sheet = dynamic_cast<TTabSheet*>(c)) out.push_back(sheet);
  return out;
}

// The row height is TabHeight when positive, else the font's pixel height plus 10 (a 13-pixel font
// gives 23). With no visible tab at all the row is 0 high, and the sheets start at the top of the
// client area.
int TPageControl::tab_row_height() const {
  for (TTabSheet* p : pages())
    if (p->TabVisible) return TabHeight > 0 ? TabHeight : effective_font().pixel_height() + 10;
  return 0;
}

// Example with tsTabs and a 23-pixel tab row: the sheets start 25 pixels down and are inset 2
// pixels on the left, right and bottom. The button styles start 2 pixels below the row and have no
// side or bottom inset.
RECT TPageControl::align_rect() const {
  RECT r = ClientRect();
  r.top += tab_row_height();
  // The flat-button style has no frame around the sheet; the tab style a 2-pixel one.
  const int frame = Style == tsTabs ? 2 : 0;
  r.left += frame;
  r.right -= frame;
  r.bottom -= frame;
  r.top += Style == tsTabs ? frame : 2;
  return r;
}

std::vector<std::pair<TTabSheet*, RECT>> TPageControl::tab_rects() const {
  std::vector<std::pair<TTabSheet*, RECT>> out;
  const int h = tab_row_height();
  // Tabs start 2 pixels in. Each one is its caption's width plus 12, side by side in tsTabs and 3
  // pixels apart otherwise. Captions 40 and 30 wide give [2,54) and [54,96) as tabs, or [2,54) and
  // [57,99) as buttons.
  int x = 2;
  for (TTabSheet* p : pages()) {
    if (!p->TabVisible) continue;
    int tw = 0, th = 0;
    paint::text_extent(p->Caption, effective_font(), tw, th);
    const int w = tw + 12;
    out.push_back({p, RECT{x, 0, x + w, h}});
    x += w + (Style == tsTabs ? 0 : 3);
  }
  return out;
}

void TPageControl::align_controls(RECT& rect) {
  // Every sheet, hidden or not, gets the whole display area. Only then do the base class's rules
  // place any other children, within the same rect.
  for (TTabSheet* p : pages())
    p->SetBounds(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
  TWinControl::align_controls(rect);
}

void TPageControl::set_active_page(TTabSheet* page) {
  // A sheet of another page control is ignored; null is allowed and hides every sheet.
  if (page && page->PageControl() != this) return;
  // Choosing the active page again changes nothing, not even a repaint.
  if (page == active_) return;
  active_ = page;
  // Only the active sheet shows; the page control keeps the others hidden.
  for (TTabSheet* p : pages()) p->Visible = (p == active_);
  Invalidate();
}

void TPageControl::set_active_index(int i) {
  const auto ps = pages();
  // An index out of range selects null, which hides every sheet.
  set_active_page(i >= 0 && i < static_cast<int>(ps.size()) ? ps[static_cast<std::size_t>(i)] : nullptr);
}

void TPageControl::page_removed(TTabSheet* page) {
  // Only the reference is cleared; no other sheet is made active here.
  if (active_ == page) active_ = nullptr;
}

void TPageControl::Loaded() {
  // Visibility is applied to every sheet again, and the layout is redone, now that Style,
  // TabHeight and a deferred ActivePage are all known.
  for (TTabSheet* p : pages()) p->Visible = (p == active_);
  Realign();
}

void TPageControl::Paint(cairo_t* cr) {
  paint::fill_rect(cr, 0, 0, width_, height_, effective_color());
  const int h = tab_row_height();
  for (const auto& [sheet, r] : tab_rects()) {
    const bool active = sheet == active_;
    const int w = r.right - r.left;
    if (Style == tsTabs) {
      // In tsTabs an inactive tab starts 2 pixels lower, so the active tab stands taller than its
      // neighbours. Each bevel is one pixel taller than the row and runs onto the frame line.
      paint::fill_rect(cr, r.left, r.top + (active ? 0 : 2), w, h - (active ? 0 : 2), clBtnFace);
      paint::bevel(cr, r.left, r.top + (active ? 0 : 2), w, h + 1, true);
    } else if (active) {
      // In the button styles only the active button gets a fill and a bevel, 2 pixels short of the
      // row; inactive ones show just their caption.
      paint::fill_rect(cr, r.left, r.top, w, h - 2, RGB(216, 216, 216));
      paint::bevel(cr, r.left, r.top, w, h - 2, false);
    }
    paint::draw_text(cr, sheet->Caption, effective_font(), r.left, r.top, w, h - 2,
                     HAlign::kCenter, VAlign::kCenter);
  }
  // Only tsTabs draws a frame around the sheet area, matching the 2-pixel inset that align_rect
  // leaves.
  if (Style == tsTabs) paint::bevel(cr, 0, h, width_, height_ - h, true);
}

bool TPageControl::set_property(std::string_view name, const PropValue& v, LayoutReader& r) {
  if (name == "ActivePage") {
    if (v.kind != PropValue::kIdent) r.fail("ActivePage takes a sheet's name");
    const std::string sheet = v.s;
    // The named sheet may come later in the layout, so the lookup waits for the reader's deferred
    // steps. The lambda holds the reader by reference, so it must run while that reader still
    // exists.
    r.defer([this, sheet, &r] {
      auto* page = dynamic_cast<TTabSheet*>(r.component(sheet));
      // An unknown name, a component that is no sheet, or a sheet of another page control is
      // reported through the reader's fail.
      if (!page || page->PageControl() != this) r.fail("'" + sheet + "' is no sheet of this page control");
      set_active_page(page);
    });
    return true;
  }
  if (name == "Style") {
    Style = r.as_enum<TTabStyle>(v, {{"tsTabs", tsTabs}, {"tsButtons", tsButtons}, {"tsFlatButtons", tsFlatButtons}});
    return true;
  }
  if (name == "HotTrack") { HotTrack = r.as_bool(v); return true; }
  if (name == "TabHeight") { TabHeight = static_cast<int>(r.as_int(v)); return true; }
  if (name == "OnChange") { OnChange = r.handler<TNotifyEvent>(v); return true; }
  return TWinControl::set_property(name, v, r);
}

// ---- TTimer ---------------------------------------------------------------------------------

TTimer::TTimer(TComponent* owner) : TComponent(owner) {}

TTimer::~TTimer() = default;

void TTimer::apply() {
  // Nothing is armed while loading; Loaded calls this once all of Enabled, Interval and OnTimer
  // are read.
  if (loading()) return;
  if (!timer_) {
    // The platform timer is made on first use and named after the component's Name at that moment.
    timer_ = std::make_unique<platform::Timer>(std::string(Name.get()));
    timer_->set_on_timer([this] { tick(); });
  }
  // A negative interval is clamped to 0.
  timer_->set_interval_ms(static_cast<UINT>(std::max(0, interval_)));
  // An enabled timer with no OnTimer handler stays disarmed; giving it a handler later arms it.
  timer_->set_enabled(enabled_ && static_cast<bool>(on_timer_));
}

void TTimer::tick() {
  // A tick is a message of its own: an error in the handler is reported here and the timer
  // goes on.
  guard_message([this] {
    if (on_timer_) on_timer_(this);
  });
}

void TTimer::set_enabled(bool v) {
  // This early return is what lets an enabled timer's interval run on when Enabled is set true
  // again.
  if (v == enabled_) return;
  enabled_ = v;
  apply();
}

void TTimer::set_interval(int v) {
  if (v == interval_) return;
  interval_ = v;
  if (timer_) {
    // A new interval re-arms an armed timer, as the class library does.
    timer_->set_enabled(false);
  }
  apply();
}

void TTimer::SetOnTimer(TNotifyEvent handler) {
  on_timer_ = std::move(handler);
  // A new handler disarms the timer so that apply starts a fresh interval; clearing the handler
  // leaves it disarmed.
  if (timer_) timer_->set_enabled(false);
  apply();
}

// 0 until the platform timer exists, that is, before the timer has first been applied.
std::uint64_t TTimer::ticks() const { return timer_ ? timer_->ticks() : 0; }

void TTimer::Loaded() { apply(); }

bool TTimer::set_property(std::string_view name, const PropValue& v, LayoutReader& r) {
  if (name == "Enabled") { Enabled = r.as_bool(v); return true; }
  if (name == "Interval") { Interval = static_cast<int>(r.as_int(v)); return true; }
  // OnTimer has no property wrapper, so the layout goes through SetOnTimer for the same re-arming.
  if (name == "OnTimer") { SetOnTimer(r.handler<TNotifyEvent>(v)); return true; }
  if (name == "Left" || name == "Top") { r.as_int(v); return true; }  // place in the designer
  return TComponent::set_property(name, v, r);
}

// ---- TWebBrowser stand-in -------------------------------------------------------------------

TWebBrowser::TWebBrowser(TComponent* owner) : TWinControl(owner) {
  width_ = 300;
  height_ = 150;
  Color = clWindow;
  ParentColor = false;
}

void TWebBrowser::Paint(cairo_t* cr) {
  // The page area is always filled with clWindow first, whatever Color says; with no paint_page it
  // stays a blank page.
  paint::fill_rect(cr, 0, 0, width_, height_, clWindow);
  if (paint_page) paint_page(cr, width_, height_);
}

bool TWebBrowser::set_property(std::string_view name, const PropValue& v, LayoutReader& r) {
  // Any "On..." property naming a handler is kept by its name; an "On..." value of another kind
  // falls through to the base class.
  if (name.starts_with("On") && v.kind == PropValue::kIdent) {
    events[std::string(name)] = r.handler_any(v);
    return true;
  }
  // The control's saved data is read and dropped.
  if (name == "ControlData") { r.as_text(v); return true; }
  return TWinControl::set_property(name, v, r);
}

}  // namespace vcl
