// Further controls: pictures, splitters, status bars, page controls, the timer component and the
// browser control's stand-in.
#pragma once

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/vcl/controls.h"
#include "platform/vcl/graphics.h"

namespace platform {
class Timer;
}

namespace vcl {

class TImage : public TGraphicControl {
 public:
  explicit TImage(TComponent* owner);
  const char* ClassName() const override { return "TImage"; }
  TPicture Picture;
  bool Stretch = false;
  bool Center = false;
  bool Transparent = false;
  // With AutoSize a loaded picture gives the control its size.
  bool AutoSize = false;
  // Loads a picture file under the resources folder and applies AutoSize.
  void LoadPicture(std::string_view relative_path);
  // Call after changing Picture in code, so that AutoSize applies.
  void PictureChanged();
  bool set_property(std::string_view name, const PropValue& v, LayoutReader& r) override;
  void Loaded() override { PictureChanged(); }

 protected:
  void Paint(cairo_t* cr) override;
};

class TSplitter : public TGraphicControl {
 public:
  explicit TSplitter(TComponent* owner);
  const char* ClassName() const override { return "TSplitter"; }
  int MinSize = 30;
  bool set_property(std::string_view name, const PropValue& v, LayoutReader& r) override;

 protected:
  void Paint(cairo_t* cr) override;
};

struct TStatusPanel {
  std::string Text;
  int Width = 50;
};

class TStatusPanels {
 public:
  int Count() const { return static_cast<int>(panels_.size()); }
  TStatusPanel& operator[](int i) { return panels_.at(static_cast<std::size_t>(i)); }
  const TStatusPanel& operator[](int i) const { return panels_.at(static_cast<std::size_t>(i)); }
  TStatusPanel& Add() { return panels_.emplace_back(); }
  void Clear() { panels_.clear(); }

 private:
  std::vector<TStatusPanel> panels_;
};

class TStatusBar : public TWinControl {
 public:
  explicit TStatusBar(TComponent* owner);
  const char* ClassName() const override { return "TStatusBar"; }
  TStatusPanels Panels;
  bool SimplePanel = false;
  std::string SimpleText;
  bool set_property(std::string_view name, const PropValue& v, LayoutReader& r) override;

 protected:
  void Paint(cairo_t* cr) override;
};

class TPageControl;

class TTabSheet : public TWinControl {
 public:
  explicit TTabSheet(TComponent* owner);
  const char* ClassName() const override { return "TTabSheet"; }
  // A sheet whose tab is not visible can still be the active page; it just has no tab.
  Property<TTabSheet, bool> TabVisible{this, &TTabSheet::get_tab_visible, &TTabSheet::set_tab_visible};
  TPageControl* PageControl() const;
  int PageIndex() const;
  void SetParent(TWinControl* parent) override;
  bool set_property(std::string_view name, const PropValue& v, LayoutReader& r) override;

 protected:
  void Paint(cairo_t* cr) override;
  bool get_tab_visible() const { return tab_visible_; }
  void set_tab_visible(bool v);
  bool tab_visible_ = true;
};

class TPageControl : public TWinControl {
 public:
  explicit TPageControl(TComponent* owner);
  const char* ClassName() const override { return "TPageControl"; }
  Property<TPageControl, TTabSheet*> ActivePage{this, &TPageControl::get_active_page,
                                                &TPageControl::set_active_page};
  Property<TPageControl, int> ActivePageIndex{this, &TPageControl::get_active_index,
                                              &TPageControl::set_active_index};
  int PageCount() const { return static_cast<int>(pages().size()); }
  TTabSheet* Pages(int i) const { return pages().at(static_cast<std::size_t>(i)); }
  TTabStyle Style = tsTabs;
  bool HotTrack = false;
  int TabHeight = 0;  // 0: from the font
  TNotifyEvent OnChange;
  // The rectangle the sheets fill: below the row of visible tabs.
  RECT align_rect() const override;
  int tab_row_height() const;
  // Tab rectangles of the visible tabs, in page order (for painting and a user's tab click).
  std::vector<std::pair<TTabSheet*, RECT>> tab_rects() const;
  bool set_property(std::string_view name, const PropValue& v, LayoutReader& r) override;
  void Loaded() override;

 protected:
  friend class TTabSheet;
  std::vector<TTabSheet*> pages() const;
  void Paint(cairo_t* cr) override;
  void align_controls(RECT& rect) override;
  TTabSheet* get_active_page() const { return active_; }
  void set_active_page(TTabSheet* page);
  int get_active_index() const { return active_ ? active_->PageIndex() : -1; }
  void set_active_index(int i);
  void page_removed(TTabSheet* page);
  TTabSheet* active_ = nullptr;
};

// The timer component: Enabled, Interval and OnTimer, on the desktop's timers. Enabling an
// enabled timer changes nothing (its interval runs on); enabling a disabled one starts a fresh
// interval; a new Interval or OnTimer re-arms it.
class TTimer : public TComponent {
 public:
  explicit TTimer(TComponent* owner);
  ~TTimer() override;
  const char* ClassName() const override { return "TTimer"; }
  Property<TTimer, bool> Enabled{this, &TTimer::get_enabled, &TTimer::set_enabled};
  Property<TTimer, int> Interval{this, &TTimer::get_interval, &TTimer::set_interval};
  void SetOnTimer(TNotifyEvent handler);
  const TNotifyEvent& OnTimer() const { return on_timer_; }
  // Ticks delivered so far.
  std::uint64_t ticks() const;
  bool set_property(std::string_view name, const PropValue& v, LayoutReader& r) override;
  void Loaded() override;

 private:
  bool get_enabled() const { return enabled_; }
  void set_enabled(bool v);
  int get_interval() const { return interval_; }
  void set_interval(int v);
  void apply();
  void tick();

  bool enabled_ = true;
  int interval_ = 1000;
  TNotifyEvent on_timer_;
  std::unique_ptr<platform::Timer> timer_;
};

// Stand-in for the embedded browser control: a windowed control that fills its place and paints
// through a seam. The browser layer registers its own class under the name "TWebBrowser"
// (register_component_class) and takes over painting and events.
class TWebBrowser : public TWinControl {
 public:
  explicit TWebBrowser(TComponent* owner);
  const char* ClassName() const override { return "TWebBrowser"; }
  // Paints the page area (origin at the control's top-left); empty: a blank page.
  std::function<void(cairo_t*, int width, int height)> paint_page;
  // Event bindings this stand-in does not know by type, kept by property name ("OnDocumentComplete")
  // for the real control; the handler names are still checked against the form.
  std::map<std::string, std::any, std::less<>> events;
  bool set_property(std::string_view name, const PropValue& v, LayoutReader& r) override;

 protected:
  void Paint(cairo_t* cr) override;
};

}  // namespace vcl
