// Standard controls: panels, group boxes, labels, buttons, check boxes, edits and memos.
#pragma once

#include <string>

#include "platform/vcl/controls.h"
#include "platform/vcl/graphics.h"

namespace vcl {

class TPanel : public TWinControl {
 public:
  explicit TPanel(TComponent* owner);
  const char* ClassName() const override { return "TPanel"; }
  TBevelCut BevelOuter = bvRaised;
  TBevelCut BevelInner = bvNone;
  int BevelWidth = 1;
  int BorderWidth = 0;
  RECT align_rect() const override;
  bool set_property(std::string_view name, const PropValue& v, LayoutReader& r) override;

 protected:
  void Paint(cairo_t* cr) override;
};

class TGroupBox : public TWinControl {
 public:
  explicit TGroupBox(TComponent* owner);
  const char* ClassName() const override { return "TGroupBox"; }
  RECT align_rect() const override;

 protected:
  void Paint(cairo_t* cr) override;
};

enum TAlignment { taLeftJustify, taRightJustify, taCenter };
enum TTextLayout { tlTop, tlCenter, tlBottom };

class TLabel : public TGraphicControl {
 public:
  explicit TLabel(TComponent* owner);
  const char* ClassName() const override { return "TLabel"; }
  // With AutoSize the label takes the size of its text whenever the text or font is set.
  Property<TLabel, bool> AutoSize{this, &TLabel::get_auto_size, &TLabel::set_auto_size};
  bool Transparent = false;
  bool WordWrap = false;
  TAlignment Alignment = taLeftJustify;
  TTextLayout Layout = tlTop;
  void AdjustSize();
  bool set_property(std::string_view name, const PropValue& v, LayoutReader& r) override;
  void Loaded() override;

 protected:
  void Paint(cairo_t* cr) override;
  void set_caption(std::string s) override;
  bool get_auto_size() const { return auto_size_; }
  void set_auto_size(bool v);
  bool auto_size_ = true;
};

class TButton : public TWinControl {
 public:
  explicit TButton(TComponent* owner);
  const char* ClassName() const override { return "TButton"; }
  bool Default = false;
  bool Cancel = false;
  int ModalResult = 0;
  bool set_property(std::string_view name, const PropValue& v, LayoutReader& r) override;

 protected:
  void Paint(cairo_t* cr) override;
};

// A button with a picture beside its caption.
class TBitBtn : public TButton {
 public:
  using TButton::TButton;
  const char* ClassName() const override { return "TBitBtn"; }
  TPicture Glyph;
  bool set_property(std::string_view name, const PropValue& v, LayoutReader& r) override;

 protected:
  void Paint(cairo_t* cr) override;
};

// A windowless button; flat ones show no face until the mouse is over them.
class TSpeedButton : public TGraphicControl {
 public:
  explicit TSpeedButton(TComponent* owner);
  const char* ClassName() const override { return "TSpeedButton"; }
  bool Flat = false;
  TPicture Glyph;
  bool set_property(std::string_view name, const PropValue& v, LayoutReader& r) override;

 protected:
  void Paint(cairo_t* cr) override;
};

class TCheckBox : public TWinControl {
 public:
  explicit TCheckBox(TComponent* owner);
  const char* ClassName() const override { return "TCheckBox"; }
  // Changing Checked fires OnClick, as the class library does (not while loading).
  Property<TCheckBox, bool> Checked{this, &TCheckBox::get_checked, &TCheckBox::set_checked};
  // The user's click toggles the box.
  void Click() override;
  bool set_property(std::string_view name, const PropValue& v, LayoutReader& r) override;

 protected:
  void Paint(cairo_t* cr) override;
  bool get_checked() const { return checked_; }
  void set_checked(bool v);
  bool checked_ = false;
};

// Single-line edit.
class TEdit : public TWinControl {
 public:
  explicit TEdit(TComponent* owner);
  const char* ClassName() const override { return "TEdit"; }
  // Changing Text fires OnChange (not while loading).
  TextProperty<TEdit> Text{this, &TEdit::get_text, &TEdit::set_text};
  bool ReadOnly = false;
  int MaxLength = 0;
  int SelStart = 0;
  int SelLength = 0;
  TNotifyEvent OnChange;
  void SelectAll();
  void Clear() { Text = ""; }
  bool set_property(std::string_view name, const PropValue& v, LayoutReader& r) override;

 protected:
  void Paint(cairo_t* cr) override;
  const std::string& get_text() const { return text_; }
  virtual void set_text(std::string s);
  virtual void Change();
  std::string text_;
};

class TMemo : public TWinControl {
 public:
  explicit TMemo(TComponent* owner);
  const char* ClassName() const override { return "TMemo"; }
  TStrings Lines;
  bool ReadOnly = false;
  bool WordWrap = true;
  TScrollStyle ScrollBars = ssNone;
  TNotifyEvent OnChange;
  // The memo's text: its lines joined by CR LF, without a line break after the last.
  std::string Text() const;
  void SetText(std::string_view text) { Lines.SetText(text); }
  void Clear() { Lines.Clear(); }
  bool set_property(std::string_view name, const PropValue& v, LayoutReader& r) override;

 protected:
  void Paint(cairo_t* cr) override;
};

}  // namespace vcl
