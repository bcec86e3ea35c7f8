// Forms: top-level windows with a layout, window state, showing, closing and message handlers.
#include "platform/vcl/forms.h"

#include <cairo.h>

#include "platform/gdi.h"
#include "platform/messages.h"
#include "platform/resources.h"
#include "platform/windows.h"
#include "platform/vcl/application.h"
#include "platform/vcl/dispatch.h"
#include "platform/vcl/layout_loader.h"
#include "platform/vcl/painting.h"

namespace vcl {

namespace {
// Posted to a form that asked to be freed once the message it is handling is done.
constexpr UINT CM_RELEASE = 0xB000 + 33;
}  // namespace

// A form starts hidden and keeps its own colour and font. It registers with the application while
// it is being constructed.
TForm::TForm(TComponent* owner) : TWinControl(owner) {
  width_ = 320;
  height_ = 240;
  visible_ = false;
  ParentColor = false;
  ParentFont = false;
  Application->form_created(this);
}

void TForm::BeforeDestruction() {
  // The flag makes OnDestroy run at most once, however often this is called; an error in the
  // handler is caught by guard_message.
  if (destroy_fired_) return;
  destroy_fired_ = true;
  if (OnDestroy) guard_message([this] { OnDestroy(this); });
}

TForm::~TForm() {
  Application->form_destroyed(this);
  if (handle_) {
    // The window goes first, so that nothing reaches this half-destroyed form through it.
    platform::set_window_proc(handle_, {});
    platform::set_paint_proc(handle_, {});
    // The window may already be gone, so it is only destroyed if it still exists.
    if (IsWindow(handle_)) DestroyWindow(handle_);
    handle_ = 0;
  }
}

LONG TForm::window_style() const {
  // WS_CLIPCHILDREN is always set. bsNone gets no system icons, and bsDialog never gets minimize
  // or maximize boxes, whatever BorderIcons holds.
  LONG style = WS_CLIPCHILDREN;
  switch (border_style_) {
    case bsNone: style |= WS_POPUP; break;
    case bsSingle:
    case bsToolWindow: style |= WS_CAPTION; break;
    case bsSizeable:
    case bsSizeToolWin: style |= WS_CAPTION | WS_THICKFRAME; break;
    case bsDialog: style |= WS_POPUP | WS_CAPTION; break;
  }
  if (border_style_ != bsNone) {
    if (border_icons_.count(biSystemMenu)) style |= WS_SYSMENU;
    if (border_style_ != bsDialog && border_icons_.count(biMinimize)) style |= WS_MINIMIZEBOX;
    if (border_style_ != bsDialog && border_icons_.count(biMaximize)) style |= WS_MAXIMIZEBOX;
  }
  return style;
}

LONG TForm::window_ex_style() const {
  LONG ex = 0;
  if (form_style_ == fsStayOnTop) ex |= WS_EX_TOPMOST;
  if (border_style_ == bsDialog) ex |= WS_EX_DLGMODALFRAME;
  if (border_style_ == bsToolWindow || border_style_ == bsSizeToolWin) ex |= WS_EX_TOOLWINDOW;
  return ex;
}

int TForm::frame_width() const {
  // Once the window exists its live style is read; before that, the style it would be created
  // with. A thick frame is checked first, then a dialog frame, then a plain border.
  const LONG style = handle_ ? GetWindowLongA(handle_, GWL_STYLE) : window_style();
  if (style & WS_THICKFRAME) return GetSystemMetrics(SM_CXFRAME);
  if (style & WS_DLGFRAME) return GetSystemMetrics(SM_CXDLGFRAME);
  if (style & WS_BORDER) return GetSystemMetrics(SM_CXBORDER);
  return 0;
}

int TForm::caption_height() const {
  const LONG style = handle_ ? GetWindowLongA(handle_, GWL_STYLE) : window_style();
  // Every WS_CAPTION bit must be set; a style carrying only part of them counts as having no
  // caption.
  return (style & WS_CAPTION) == WS_CAPTION ? GetSystemMetrics(SM_CYCAPTION) : 0;
}

RECT TForm::ClientRect() const {
  const int f = frame_width();
  // Example: a 320x240 form with a 4-pixel frame and a 19-pixel caption has a 312x213 client area.
  // Neither side goes below 0.
  return {0, 0, std::max(0, width_ - 2 * f), std::max(0, height_ - 2 * f - caption_height())};
}

HWND TForm::Handle() {
  // The window is made on the first call and reused afterwards. Its proc and paint callbacks
  // capture this form, which is why the destructor clears them before destroying the window.
  if (handle_) return handle_;
  platform::WindowSpec spec;
  spec.class_name = ClassName();
  spec.title = caption_;
  spec.style = window_style();
  spec.ex_style = window_ex_style();
  spec.rect = {left_, top_, left_ + width_, top_ + height_};
  spec.owner = Application->Handle();
  spec.proc = [this](HWND, UINT m, WPARAM w, LPARAM l) { return window_proc(m, w, l); };
  spec.paint = [this](HWND, platform::Bitmap& bitmap) {
    cairo_surface_t* surface = bitmap.cairo_surface();
    // A bitmap without a cairo surface is not painted. The context is destroyed and the surface
    // flushed before this reference to it is released.
    if (!surface) return;
    cairo_t* cr = cairo_create(surface);
    PaintWindow(cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    cairo_surface_destroy(surface);
  };
  spec.background = color_to_rgb(Color);
  handle_ = platform::create_window(spec);
  return handle_;
}

LRESULT TForm::window_proc(UINT msg, WPARAM wparam, LPARAM lparam) {
  TMessage m{msg, wparam, lparam, 0};
  // Errors in a handler are caught by guard_message; the result is then whatever was set before
  // the error, 0 by default.
  guard_message([&] { Dispatch(m); });
  return m.Result;
}

void TForm::Dispatch(TMessage& msg) {
  auto it = message_handlers_.find(msg.Msg);
  // A registered handler replaces the default handling of its message entirely.
  if (it != message_handlers_.end()) {
    it->second(msg);
    return;
  }
  DefaultHandler(msg);
}

void TForm::DefaultHandler(TMessage& msg) {
  switch (msg.Msg) {
    case WM_CLOSE:
      // Closing goes through Close, so OnCloseQuery and OnClose decide what happens rather than
      // the system default.
      Close();
      msg.Result = 0;
      return;
    case WM_SIZE:
      // A size message for minimizing is skipped, so the form keeps its restored bounds.
      if (msg.WParam != SIZE_MINIMIZED) sync_bounds();
      msg.Result = 0;
      return;
    case WM_MOVE:
    case WM_WINDOWPOSCHANGED:
      sync_bounds();
      msg.Result = 0;
      return;
    case CM_RELEASE:
      // The form is freed here, so nothing after this touches its members.
      Free(this);
      return;
    default:
      // Without a window the result is 0.
      msg.Result = handle_ ? DefWindowProcA(handle_, msg.Msg, msg.WParam, msg.LParam) : 0;
  }
}

LRESULT TForm::Perform(UINT msg, WPARAM wparam, LPARAM lparam) {
  TMessage m{msg, wparam, lparam, 0};
  // Unlike window_proc this is not wrapped in guard_message, so a handler's error reaches the
  // caller.
  Dispatch(m);
  return m.Result;
}

// Takes the window's rectangle as the form's bounds (after the system moved or sized it).
void TForm::sync_bounds() {
  // syncing_ stops recursion: while it is set, TForm::SetBounds stores the bounds directly instead
  // of moving the window again. A minimized window's rectangle is ignored.
  if (!handle_ || syncing_ || IsIconic(handle_)) return;
  RECT r;
  if (!GetWindowRect(handle_, &r)) return;
  syncing_ = true;
  try {
    TControl::SetBounds(r.left, r.top, r.right - r.left, r.bottom - r.top);
  } catch (...) {
    // The flag is reset before the error goes on, so later moves still sync.
    syncing_ = false;
    throw;
  }
  syncing_ = false;
}

void TForm::SetBounds(int left, int top, int width, int height) {
  // With a window, the window is moved and its actual rectangle read back, so the form's bounds
  // are those the system accepted; without one the bounds are only stored.
  if (handle_ && !syncing_) {
    MoveWindow(handle_, left, top, width, height, TRUE);
    sync_bounds();
    return;
  }
  TControl::SetBounds(left, top, width, height);
}

// Example: ClientWidth 300 with a 4-pixel frame makes the form 308 wide; ClientHeight 200 with
// that frame and a 19-pixel caption makes it 227 high.
void TForm::set_client_width(int v) { SetBounds(left_, top_, v + 2 * frame_width(), height_); }

void TForm::set_client_height(int v) {
  SetBounds(left_, top_, width_, v + 2 * frame_width() + caption_height());
}

void TForm::apply_style() {
  if (!handle_) return;
  // The live visible, minimized, maximized and disabled bits are carried over; every other style
  // bit is recomputed.
  const LONG state_bits = GetWindowLongA(handle_, GWL_STYLE) & (WS_VISIBLE | WS_MINIMIZE | WS_MAXIMIZE | WS_DISABLED);
  SetWindowLongA(handle_, GWL_STYLE, window_style() | state_bits);
  SetWindowLongA(handle_, GWL_EXSTYLE, window_ex_style());
}

void TForm::set_border_style(TFormBorderStyle v) {
  if (v == border_style_) return;
  border_style_ = v;
  apply_style();
  // The frame and caption change the client area, so the children are laid out again.
  Realign();
}

void TForm::set_border_icons(TBorderIcons v) {
  // There is no equality check; the style is always reapplied.
  border_icons_ = std::move(v);
  apply_style();
}

void TForm::set_form_style(TFormStyle v) {
  if (v == form_style_) return;
  form_style_ = v;
  // With a window the z-order changes at once; without one, window_ex_style supplies WS_EX_TOPMOST
  // when the window is created.
  if (handle_)
    SetWindowPos(handle_, v == fsStayOnTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

TWindowState TForm::get_window_state() const {
  // A shown window reports its live state; otherwise the stored state is returned.
  if (handle_ && visible_ && IsWindowVisible(handle_)) {
    if (IsIconic(handle_)) return wsMinimized;
    if (IsZoomed(handle_)) return wsMaximized;
    return wsNormal;
  }
  return window_state_;
}

void TForm::set_window_state(TWindowState v) {
  window_state_ = v;
  // The state is always stored, but the window is changed only while visible and not loading;
  // set_visible applies the stored state when the form is shown.
  if (!handle_ || !visible_ || loading()) return;
  ShowWindow(handle_, v == wsMaximized ? SW_SHOWMAXIMIZED : v == wsMinimized ? SW_MINIMIZE : SW_RESTORE);
}

void TForm::set_caption(std::string s) {
  caption_ = std::move(s);
  if (handle_) SetWindowTextA(handle_, caption_.c_str());
}

void TForm::place_on_first_show() {
  int x = left_, y = top_;
  switch (Position) {
    case poScreenCenter:
    case poDesktopCenter:
      // Example: a 320x240 form on a 1024x768 screen goes to (352, 264).
      x = (GetSystemMetrics(SM_CXSCREEN) - width_) / 2;
      y = (GetSystemMetrics(SM_CYSCREEN) - height_) / 2;
      break;
    case poMainFormCenter:
    case poOwnerFormCenter:
      // Both the main-form and owner-form positions centre on the application's main form; the
      // main form itself, or a form with no main form yet, keeps its position.
      if (TForm* main = Application->MainForm(); main && main != this) {
        x = main->left_ + (main->width_ - width_) / 2;
        y = main->top_ + (main->height_ - height_) / 2;
      }
      break;
    default:
      return;
  }
  SetBounds(x, y, width_, height_);
}

void TForm::set_visible(bool v) {
  if (v == visible_) return;
  visible_ = v;
  // The window is made here if needed, so there is always one to show or hide.
  Handle();
  if (v) {
    // As the class library does: OnShow first, then the placement, then the window shows.
    fire(OnShow, static_cast<TObject*>(this));
    if (!visible_) return;  // OnShow hid it again
    // Placement happens only on the first show, so a later show keeps wherever the form was moved.
    if (!shown_once_) {
      shown_once_ = true;
      place_on_first_show();
    }
    ShowWindow(handle_, window_state_ == wsMaximized   ? SW_SHOWMAXIMIZED
                        : window_state_ == wsMinimized ? SW_SHOWMINIMIZED
                                                       : SW_SHOWNORMAL);
  } else {
    fire(OnHide, static_cast<TObject*>(this));
    ShowWindow(handle_, SW_HIDE);
  }
}

void TForm::Show() {
  // Setting Visible runs the whole show sequence; the form is then raised above other windows.
  Visible = true;
  BringToFront();
}

void TForm::BringToFront() {
  if (handle_ && visible_) SetWindowPos(handle_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

bool TForm::CloseQuery() {
  // Closing is allowed unless OnCloseQuery sets the flag to false.
  bool can_close = true;
  if (OnCloseQuery) OnCloseQuery(this, can_close);
  return can_close;
}

void TForm::Close() {
  guard_event([this] {
    if (!CloseQuery()) return;
    // The default action hides the form. The main form ends the application for any action but
    // caNone; every other form is hidden, minimized or released as the action says.
    TCloseAction action = caHide;
    if (OnClose) OnClose(this, action);
    if (action == caNone) return;
    if (Application->MainForm() == this) {
      Application->Terminate();
    } else if (action == caHide) {
      Hide();
    } else if (action == caMinimize) {
      WindowState = wsMinimized;
    } else {
      Release();
    }
  });
}

void TForm::Release() {
  // Repeated calls post only one release. The message is posted, so the form is freed only after
  // the message now being handled; Handle() makes a window if needed so the message has a target.
  if (releasing_) return;
  releasing_ = true;
  PostMessage(Handle(), CM_RELEASE, 0, 0);
}

void TForm::DoCreate() { fire(OnCreate, static_cast<TObject*>(this)); }

void TForm::load_form(std::string_view file) {
  layout_name_ = std::string(file);
  // The layout file is looked up under forms/ in the resources. The window is created before
  // OnCreate fires, so the handler can rely on it.
  load_layout_file(*this, platform::resource_path(std::string("forms/") + std::string(file)),
                   layout_name_, handlers_);
  Handle();
  DoCreate();
}

void TForm::load_form_text(std::string_view text, std::string_view file_name) {
  layout_name_ = std::string(file_name);
  // The file name only labels the layout text, as load_form does with its file.
  load_layout_text(*this, text, layout_name_, handlers_);
  Handle();
  DoCreate();
}

void TForm::PaintWindow(cairo_t* cr) {
  // The frame and caption bar are drawn here; the caption text leaves 60 pixels free at the right.
  const int f = frame_width(), ch = caption_height();
  if (f > 0) {
    paint::fill_rect(cr, 0, 0, width_, height_, clBtnFace);
    paint::bevel(cr, 0, 0, width_, height_, true);
  }
  if (ch > 0) {
    paint::fill_rect(cr, f, f, width_ - 2 * f, ch, RGB(0x3C, 0x7F, 0xB1));
    TFont font;
    font.Height = -12;
    font.Style = {fsBold};
    paint::draw_text(cr, caption_, font, f + 6, f, width_ - 2 * f - 60, ch,
                     paint::HAlign::kLeft, paint::VAlign::kCenter, false, clWhite);
  }
  cairo_save(cr);
  // The client area is painted from its own origin and clipped to the client rectangle, so
  // children cannot draw over the frame.
  cairo_translate(cr, f, f + ch);
  const RECT c = ClientRect();
  cairo_rectangle(cr, 0, 0, c.right, c.bottom);
  cairo_clip(cr);
  PaintTo_client(cr);
  cairo_restore(cr);
}

void TForm::PaintTo_client(cairo_t* cr) {
  const RECT c = ClientRect();
  paint::fill_rect(cr, 0, 0, c.right, c.bottom, Color);
  // The base class's child painting is called directly, since the form's own override does
  // nothing.
  TWinControl::paint_children(cr);
}

// A form's children are painted by PaintWindow, inside the client area.
void TForm::paint_children(cairo_t*) {}

bool TForm::set_property(std::string_view name, const PropValue& v, LayoutReader& r) {
  if (name == "BorderStyle") {
    BorderStyle = r.as_enum<TFormBorderStyle>(
        v, {{"bsNone", bsNone}, {"bsSingle", bsSingle}, {"bsSizeable", bsSizeable}, {"bsDialog", bsDialog},
            {"bsToolWindow", bsToolWindow}, {"bsSizeToolWin", bsSizeToolWin}});
    return true;
  }
  if (name == "BorderIcons") {
    TBorderIcons icons;
    for (const std::string& s : r.as_set(v)) {
      if (s == "biSystemMenu") icons.insert(biSystemMenu);
      else if (s == "biMinimize") icons.insert(biMinimize);
      else if (s == "biMaximize") icons.insert(biMaximize);
      else if (s == "biHelp") icons.insert(biHelp);
      else r.fail("unknown border icon '" + s + "'");
    }
    // Assigning through the property makes set_border_icons reapply the window style.
    BorderIcons = icons;
    return true;
  }
  if (name == "FormStyle") {
    FormStyle = r.as_enum<TFormStyle>(v, {{"fsNormal", fsNormal}, {"fsStayOnTop", fsStayOnTop}});
    return true;
  }
  if (name == "WindowState") {
    WindowState = r.as_enum<TWindowState>(
        v, {{"wsNormal", wsNormal}, {"wsMinimized", wsMinimized}, {"wsMaximized", wsMaximized}});
    return true;
  }
  if (name == "Position") {
    Position = r.as_enum<TPosition>(
        v, {{"poDesigned", poDesigned}, {"poDefault", poDefault}, {"poDefaultPosOnly", poDefaultPosOnly},
            {"poDefaultSizeOnly", poDefaultSizeOnly}, {"poScreenCenter", poScreenCenter},
            {"poDesktopCenter", poDesktopCenter}, {"poMainFormCenter", poMainFormCenter},
            {"poOwnerFormCenter", poOwnerFormCenter}});
    return true;
  }
  // The client size applies once the border style, whatever its line, is known.
  if (name == "ClientWidth") {
    const int w = static_cast<int>(r.as_int(v));
    // Deferred because ClientWidth goes through frame_width, and that depends on BorderStyle.
    r.defer([this, w] { ClientWidth = w; });
    return true;
  }
  if (name == "ClientHeight") {
    const int h = static_cast<int>(r.as_int(v));
    r.defer([this, h] { ClientHeight = h; });
    return true;
  }
  if (name == "OnCreate") { OnCreate = r.handler<TNotifyEvent>(v); return true; }
  if (name == "OnShow") { OnShow = r.handler<TNotifyEvent>(v); return true; }
  if (name == "OnHide") { OnHide = r.handler<TNotifyEvent>(v); return true; }
  if (name == "OnDestroy") { OnDestroy = r.handler<TNotifyEvent>(v); return true; }
  if (name == "OnActivate") { OnActivate = r.handler<TNotifyEvent>(v); return true; }
  if (name == "OnCloseQuery") { OnCloseQuery = r.handler<TCloseQueryEvent>(v); return true; }
  if (name == "OnClose") { OnClose = r.handler<TCloseEvent>(v); return true; }
  // Design-time values are read and dropped.
  if (name == "PixelsPerInch" || name == "TextHeight") { r.as_int(v); return true; }
  if (name == "OldCreateOrder" || name == "KeyPreview" || name == "Scaled") { r.as_bool(v); return true; }
  return TWinControl::set_property(name, v, r);
}

void ShowMessage(const std::string& text) {
  // The box takes the application's title as its caption and shows only an OK button.
  Application->MessageBox(text, Application->Title, MB_OK);
}

}  // namespace vcl
