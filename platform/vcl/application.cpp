// The application object: its hidden window, title and icon, main form, message loop, message
// boxes and the default error report; and the application-events component.
#include "platform/vcl/application.h"

#include "platform/app_window.h"

#include <algorithm>

#include "platform/messages.h"
#include "platform/msgbox.h"
#include "platform/queue.h"
#include "platform/windows.h"
#include "platform/vcl/dispatch.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/layout_reader.h"

namespace vcl {

TApplication* Application = new TApplication();

TApplication::TApplication() : TComponent(nullptr) {}

TApplication::~TApplication() {
  // Forms first (they are owned components), while the application window still exists.
  while (ComponentCount() > 0) Free(Components(ComponentCount() - 1));
  if (handle_ && IsWindow(handle_)) DestroyWindow(handle_);
}

HWND TApplication::Handle() {
  if (handle_ && IsWindow(handle_)) return handle_;
  platform::WindowSpec spec;
  spec.class_name = "TApplication";
  spec.title = title_;
  spec.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
  spec.rect = {0, 0, 0, 0};
  spec.proc = [this](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    if (m == WM_SYSCOMMAND && (w & 0xFFF0) == SC_MINIMIZE) {
      Minimize();
      return 0;
    }
    if (m == WM_SYSCOMMAND && (w & 0xFFF0) == SC_RESTORE) {
      Restore();
      return 0;
    }
    if (m == WM_CLOSE) {
      if (main_form_) main_form_->Close();
      return 0;
    }
    return DefWindowProcA(h, m, w, l);
  };
  handle_ = platform::create_window(spec);
  // Owner of the program's own message boxes, which the helper library shows without us.
  platform::set_application_window(handle_);
  platform::set_message_hook([this](MSG& msg) { return on_message(msg); });
  return handle_;
}

void TApplication::set_title(std::string title) {
  title_ = std::move(title);
  if (handle_) SetWindowTextA(handle_, title_.c_str());
}

bool TApplication::on_message(MSG& msg) {
  bool handled = false;
  if (events_.empty()) return false;
  guard_message([&] {
    // Copy: a handler may create or free events components.
    const std::vector<TApplicationEvents*> list = events_;
    for (TApplicationEvents* e : list) {
      if (std::find(events_.begin(), events_.end(), e) == events_.end()) continue;
      if (e->OnMessage) e->OnMessage(msg, handled);
      if (handled) break;
    }
  });
  return handled;
}

void TApplication::ProcessMessages() {
  Handle();
  platform::process_messages();
}

void TApplication::HandleMessage() {
  Handle();
  MSG msg;
  if (!GetMessage(&msg, 0, 0, 0)) {
    terminated_ = true;
    return;
  }
  platform::handle_message(msg);
}

void TApplication::Run() {
  Handle();
  if (main_form_ && ShowMainForm) guard_message([this] { main_form_->Show(); });
  while (!terminated_) HandleMessage();
}

void TApplication::Terminate() {
  if (terminate_requested_) return;
  terminate_requested_ = true;
  PostQuitMessage(0);
}

void TApplication::Minimize() {
  if (minimized_) return;
  minimized_ = true;
  hidden_by_minimize_.clear();
  for (TForm* f : forms_) {
    if (f->HandleAllocated() && IsWindowVisible(f->Handle())) {
      hidden_by_minimize_.push_back(f->Handle());
      ShowWindow(f->Handle(), SW_HIDE);
    }
  }
}

void TApplication::Restore() {
  if (!minimized_) return;
  minimized_ = false;
  for (HWND h : hidden_by_minimize_)
    if (IsWindow(h)) ShowWindow(h, SW_SHOWNA);
  hidden_by_minimize_.clear();
}

int TApplication::MessageBox(const std::string& text, const std::string& caption, UINT flags) {
  return platform::application_message_box(Handle(), text, caption, flags);
}

void TApplication::HandleException(const std::string& message) {
  std::string text = message;
  // The class library ends the message with a full stop unless it ends in punctuation below '.'.
  if (!text.empty() && static_cast<unsigned char>(text.back()) > '.') text += '.';
  MessageBox(text, title_, MB_OK | MB_ICONSTOP);
}

void TApplication::form_created(TForm* form) { forms_.push_back(form); }

void TApplication::form_destroyed(TForm* form) {
  std::erase(forms_, form);
  if (main_form_ == form) main_form_ = nullptr;
}

void TApplication::events_created(TApplicationEvents* events) {
  events_.push_back(events);
  Handle();
}

void TApplication::events_destroyed(TApplicationEvents* events) { std::erase(events_, events); }

void reset_application() {
  // The desktop's windows are already gone: nobody may destroy them again (their handles may
  // name new windows by now).
  for (TForm* f : Application->forms()) f->forget_window();
  Application->handle_ = 0;
  delete Application;
  Application = new TApplication();
}

TApplicationEvents::TApplicationEvents(TComponent* owner) : TComponent(owner) {
  Application->events_created(this);
}

TApplicationEvents::~TApplicationEvents() { Application->events_destroyed(this); }

bool TApplicationEvents::set_property(std::string_view name, const PropValue& v, LayoutReader& r) {
  if (name == "OnMessage") { OnMessage = r.handler<TMessageEvent>(v); return true; }
  if (name == "Left" || name == "Top") { r.as_int(v); return true; }
  return TComponent::set_property(name, v, r);
}

}  // namespace vcl
