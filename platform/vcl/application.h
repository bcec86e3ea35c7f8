// The application object: its hidden window, title and icon, main form, message loop, message
// boxes and the default error report; and the application-events component.
#pragma once

#include <string>
#include <vector>

#include "platform/vcl/classes.h"
#include "platform/vcl/graphics.h"

namespace vcl {

class TForm;
class TApplicationEvents;

class TApplication : public TComponent {
 public:
  TApplication();
  ~TApplication() override;
  const char* ClassName() const override { return "TApplication"; }

  // The hidden application window: owner of the forms' windows and of message boxes, and the
  // target of the browser window's messages. Created when first needed.
  HWND Handle();
  // The task-bar caption, kept as the application window's text.
  TextProperty<TApplication> Title{this, &TApplication::get_title, &TApplication::set_title};
  TIcon Icon;
  // The first form created through CreateForm.
  TForm* MainForm() const { return main_form_; }
  bool ShowMainForm = true;

  // Creates a form owned by the application; the first becomes the main form.
  template <class T>
  T* CreateForm(T** reference = nullptr) {
    T* form = new T(this);
    if (reference) *reference = form;
    if (!main_form_) main_form_ = form;
    return form;
  }

  // Handles every message that is due now and returns.
  void ProcessMessages();
  // Waits for one message and handles it (the clock jumps over idle time).
  void HandleMessage();
  // Shows the main form and runs the message loop until the application is terminated.
  void Run();
  // Ends the message loop once the current message has been handled.
  void Terminate();
  bool Terminated() const { return terminate_requested_ || terminated_; }

  // Minimizes the application: its forms' windows hide with it until Restore.
  void Minimize();
  // Brings a minimized application back: the windows it hid show again.
  void Restore();
  bool Minimized() const { return minimized_; }

  // The application's message box: the program's other windows are disabled while it is up,
  // then re-enabled and the active window activated again. Returns the button pressed.
  int MessageBox(const std::string& text, const std::string& caption, UINT flags = MB_OK);
  // The default error report: the message (with a full stop added as the class library does)
  // in a box with the application's title as caption.
  void HandleException(const std::string& message);

  // Bookkeeping of forms and events components (called by their constructors/destructors).
  void form_created(TForm* form);
  void form_destroyed(TForm* form);
  void events_created(TApplicationEvents* events);
  void events_destroyed(TApplicationEvents* events);
  const std::vector<TForm*>& forms() const { return forms_; }

 private:
  friend void reset_application();
  const std::string& get_title() const { return title_; }
  void set_title(std::string title);
  bool on_message(MSG& msg);

  HWND handle_ = 0;
  std::string title_;
  TForm* main_form_ = nullptr;
  bool terminate_requested_ = false;
  bool terminated_ = false;
  bool minimized_ = false;
  std::vector<HWND> hidden_by_minimize_;
  std::vector<TForm*> forms_;
  std::vector<TApplicationEvents*> events_;
};

// The application object, as the class library's global of the same name.
extern TApplication* Application;

// Frees the application with its forms and starts a fresh one (after the desktop's reset).
void reset_application();

// OnMessage sees every message the loops take from the queue, before it is dispatched; setting
// Handled stops the dispatch.
class TApplicationEvents : public TComponent {
 public:
  explicit TApplicationEvents(TComponent* owner);
  ~TApplicationEvents() override;
  const char* ClassName() const override { return "TApplicationEvents"; }
  TMessageEvent OnMessage;
  bool set_property(std::string_view name, const PropValue& v, LayoutReader& r) override;
};

}  // namespace vcl
