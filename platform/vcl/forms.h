// Forms: top-level windows with a layout, window state, showing, closing and message handlers.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "platform/vcl/controls.h"
#include "platform/vcl/layout_reader.h"

namespace vcl {

class TForm : public TWinControl {
 public:
  explicit TForm(TComponent* owner);
  ~TForm() override;
  const char* ClassName() const override { return "TForm"; }
  // Fires OnDestroy while the derived form still stands.
  void BeforeDestruction() override;

  // The form's top-level window, created when first needed (owned by the application window,
  // window class named after the form's class).
  HWND Handle();
  bool HandleAllocated() const { return handle_ != 0; }

  Property<TForm, TFormBorderStyle> BorderStyle{this, &TForm::get_border_style, &TForm::set_border_style};
  Property<TForm, TBorderIcons> BorderIcons{this, &TForm::get_border_icons, &TForm::set_border_icons};
  Property<TForm, TFormStyle> FormStyle{this, &TForm::get_form_style, &TForm::set_form_style};
  Property<TForm, TWindowState> WindowState{this, &TForm::get_window_state, &TForm::set_window_state};
  Property<TForm, int> ClientWidth{this, &TForm::get_client_width, &TForm::set_client_width};
  Property<TForm, int> ClientHeight{this, &TForm::get_client_height, &TForm::set_client_height};
  TPosition Position = poDesigned;

  TNotifyEvent OnCreate;
  TNotifyEvent OnShow;
  TNotifyEvent OnHide;
  TNotifyEvent OnDestroy;
  TNotifyEvent OnActivate;
  TCloseQueryEvent OnCloseQuery;
  TCloseEvent OnClose;

  // Visible := true and raise it; a hidden form shows again.
  void Show();
  void Hide() { Visible = false; }
  // Asks OnCloseQuery, then OnClose (default action: hide); the main form's close terminates the
  // application instead, caFree frees the form once the current message is done.
  void Close();
  bool CloseQuery();
  void Release();
  void BringToFront();

  // Runs a window message through the form's handlers (a handler registered for its number, or
  // the default handling).
  void Dispatch(TMessage& msg);
  // The default handling of a message: what a handler's `inherited` reaches.
  void DefaultHandler(TMessage& msg);
  LRESULT Perform(UINT msg, WPARAM wparam = 0, LPARAM lparam = 0);

  RECT ClientRect() const override;
  void SetBounds(int left, int top, int width, int height) override;
  // Paints the whole window (frame, caption bar, client area) with the origin at the window's
  // top-left corner.
  void PaintWindow(cairo_t* cr);
  // Paints only the client area, origin at the client's top-left corner.
  void PaintClient(cairo_t* cr) { PaintTo_client(cr); }
  void invalidate_window() {}

  // The component of that name, which must be of class T; throws EComponentError otherwise.
  template <class T>
  T* find(std::string_view name) const {
    TComponent* c = FindComponent(name);
    T* t = dynamic_cast<T*>(c);
    if (!t)
      throw EComponentError(layout_name_ + ": " + (c ? "component '" + std::string(name) + "' is a " + c->ClassName()
                                                     : "unknown component '" + std::string(name) + "'"));
    return t;
  }

  bool set_property(std::string_view name, const PropValue& v, LayoutReader& r) override;
  bool is_windowed() const override { return true; }
  // Non-client metrics for the current style: frame width and caption height.
  int frame_width() const;
  int caption_height() const;
  const std::string& layout_name() const { return layout_name_; }
  // The desktop was reset under the form: its window is gone and must not be touched.
  void forget_window() { handle_ = 0; }

 protected:
  // A form class offers its handlers to its layout by name, before loading it.
  template <class F, class... A>
  void bind(const std::string& name, void (F::*method)(A...)) {
    F* self = static_cast<F*>(this);
    handlers_[name] = std::function<void(A...)>(
        [self, method](A... args) { (self->*method)(std::forward<A>(args)...); });
  }
  void bind_handler(const std::string& name, Handler handler) { handlers_[name] = std::move(handler); }
  // Handles a window message by number: `on_message(WM_HOTKEY, &TMain_f::WMHotKey)`.
  template <class F>
  void on_message(UINT msg, void (F::*method)(TMessage&)) {
    F* self = static_cast<F*>(this);
    message_handlers_[msg] = [self, method](TMessage& m) { (self->*method)(m); };
  }
  // Reads resources/forms/<file> into this form (its properties, components and event
  // bindings), creates the window and fires OnCreate. Throws ELayoutError naming file and line.
  void load_form(std::string_view file);
  // The same from text (tests), with a file name for errors.
  void load_form_text(std::string_view text, std::string_view file_name);

  void set_visible(bool v) override;
  void set_caption(std::string s) override;
  void paint_children(cairo_t* cr) override;
  virtual LRESULT window_proc(UINT msg, WPARAM wparam, LPARAM lparam);
  void DoCreate();

  LONG window_style() const;
  LONG window_ex_style() const;

  TFormBorderStyle get_border_style() const { return border_style_; }
  void set_border_style(TFormBorderStyle v);
  TBorderIcons get_border_icons() const { return border_icons_; }
  void set_border_icons(TBorderIcons v);
  TFormStyle get_form_style() const { return form_style_; }
  void set_form_style(TFormStyle v);
  TWindowState get_window_state() const;
  void set_window_state(TWindowState v);
  int get_client_width() const { return ClientRect().right; }
  int get_client_height() const { return ClientRect().bottom; }
  void set_client_width(int v);
  void set_client_height(int v);

 private:
  void PaintTo_client(cairo_t* cr);
  void sync_bounds();
  void apply_style();
  void place_on_first_show();

  HWND handle_ = 0;
  TFormBorderStyle border_style_ = bsSizeable;
  TBorderIcons border_icons_{biSystemMenu, biMinimize, biMaximize};
  TFormStyle form_style_ = fsNormal;
  TWindowState window_state_ = wsNormal;
  bool shown_once_ = false;
  bool syncing_ = false;
  bool releasing_ = false;
  bool destroy_fired_ = false;
  std::string layout_name_ = "(no layout)";
  HandlerTable handlers_;
  std::map<UINT, std::function<void(TMessage&)>> message_handlers_;
};

// Shows a plain message dialog: the text, an OK button and the application's title as caption
// (the class library's ShowMessage).
void ShowMessage(const std::string& text);

}  // namespace vcl
