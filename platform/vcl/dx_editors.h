// The third-party editors of the console: text, spin, pick-list, check and image-combo editors
// sharing a style controller.
#pragma once

#include <string>

#include "platform/vcl/controls.h"

namespace vcl {

enum TdxEditBorderStyle { xbsNone, xbsSingle, xbsThick, xbsFlat, xbs3D };
enum TdxEditButtonStyle { btsDefault, bts3D, btsFlat, btsSimple, btsHotFlat, btsUltraFlat };

struct TdxEditStyle {
  TFont Font;
  bool font_assigned = false;  // the font was set for this style; otherwise the control's font
  TColor Color = clWindow;
  TColor BorderColor = clWindowText;
  TdxEditBorderStyle BorderStyle = xbs3D;
  TdxEditButtonStyle ButtonStyle = btsDefault;
  bool HotTrack = false;
};

// A style shared by the editors that name it.
class TdxEditStyleController : public TComponent {
 public:
  using TComponent::TComponent;
  const char* ClassName() const override { return "TdxEditStyleController"; }
  TdxEditStyle Style;
  bool set_property(std::string_view name, const PropValue& v, LayoutReader& r) override;
};

// Reads the style properties shared by the controller and the editors ("Style.X" / "X").
bool set_edit_style_property(TdxEditStyle& style, std::string_view name, const PropValue& v,
                             LayoutReader& r);

// Single-line text editor.
class TdxEdit : public TWinControl {
 public:
  explicit TdxEdit(TComponent* owner);
  const char* ClassName() const override { return "TdxEdit"; }
  // Changing Text fires OnChange (not while loading).
  TextProperty<TdxEdit> Text{this, &TdxEdit::get_text, &TdxEdit::set_text};
  TdxEditStyle Style;
  TdxEditStyleController* StyleController = nullptr;
  bool ReadOnly = false;
  int MaxLength = 0;
  int SelStart = 0;
  int SelLength = 0;
  TNotifyEvent OnChange;
  void SelectAll();
  // The selected part of the text.
  std::string SelText() const;
  // The style in force: the controller's border and buttons, the editor's own font colour.
  const TdxEditStyle& border_style() const { return StyleController ? StyleController->Style : Style; }
  bool set_property(std::string_view name, const PropValue& v, LayoutReader& r) override;

 protected:
  void Paint(cairo_t* cr) override;
  // Width of the button area at the right (spin arrows, drop-down arrow).
  virtual int button_width() const { return 0; }
  virtual void paint_buttons(cairo_t*) {}
  // The text shown (an image combo shows the description of its value).
  virtual std::string display_text() const { return text_; }
  const std::string& get_text() const { return text_; }
  virtual void set_text(std::string s);
  std::string text_;
};

class TdxSpinEdit : public TdxEdit {
 public:
  explicit TdxSpinEdit(TComponent* owner);
  const char* ClassName() const override { return "TdxSpinEdit"; }
  double MinValue = 0;
  double MaxValue = 0;
  double Increment = 1;
  // The number the text shows; an empty text or one that is not a number reads as MinValue,
  // one beyond MinValue..MaxValue (when MinValue < MaxValue) as the nearest bound, the text
  // left as it is. Writing sets the text (whole numbers without a fraction).
  Property<TdxSpinEdit, double> Value{this, &TdxSpinEdit::get_value, &TdxSpinEdit::set_value};
  // Value truncated toward zero, as the program reads counts and seconds; a hand-edited
  // number beyond an int's range reads as the nearest int rather than as undefined.
  int IntValue() const;
  bool set_property(std::string_view name, const PropValue& v, LayoutReader& r) override;

 protected:
  int button_width() const override { return 15; }
  void paint_buttons(cairo_t* cr) override;
  double get_value() const;
  void set_value(double v);
};

// Pick list: a text editor with a drop-down list of items.
class TdxPickEdit : public TdxEdit {
 public:
  explicit TdxPickEdit(TComponent* owner);
  const char* ClassName() const override { return "TdxPickEdit"; }
  TStrings Items;
  // List only: the user can only choose an item, not type.
  bool DropDownListStyle = false;
  TNotifyEvent OnDropDown;
  // The user opens the list: OnDropDown runs first (it may refill Items), then the list shows.
  void DropDown();
  bool DroppedDown() const { return dropped_down_; }
  // The user picks an item of the open list (closes it; the text becomes the item).
  void PickItem(int index);
  void CloseUp() { dropped_down_ = false; }
  bool set_property(std::string_view name, const PropValue& v, LayoutReader& r) override;

 protected:
  int button_width() const override { return 15; }
  void paint_buttons(cairo_t* cr) override;
  bool dropped_down_ = false;
};

// Image combo: items carry a value and a description; the text is the value, the description
// is what shows.
class TdxImageEdit : public TdxEdit {
 public:
  explicit TdxImageEdit(TComponent* owner);
  const char* ClassName() const override { return "TdxImageEdit"; }
  TStrings Values;
  TStrings Descriptions;
  // The user picks the item at index: the text becomes its value.
  void PickItem(int index);
  bool set_property(std::string_view name, const PropValue& v, LayoutReader& r) override;

 protected:
  int button_width() const override { return 15; }
  void paint_buttons(cairo_t* cr) override;
  std::string display_text() const override;
};

class TdxCheckEdit : public TWinControl {
 public:
  explicit TdxCheckEdit(TComponent* owner);
  const char* ClassName() const override { return "TdxCheckEdit"; }
  // Changing Checked fires OnChange, then OnClick for a user's click.
  Property<TdxCheckEdit, bool> Checked{this, &TdxCheckEdit::get_checked, &TdxCheckEdit::set_checked};
  TdxEditStyle Style;
  TdxEditStyleController* StyleController = nullptr;
  TNotifyEvent OnChange;
  void Click() override;
  bool set_property(std::string_view name, const PropValue& v, LayoutReader& r) override;

 protected:
  void Paint(cairo_t* cr) override;
  bool get_checked() const { return checked_; }
  void set_checked(bool v);
  bool checked_ = false;
};

}  // namespace vcl
