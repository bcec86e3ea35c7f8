// Scripted user actions on forms, controls, keys, message boxes and windows.
#include "sim/user.h"

#include "platform/clipboard.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/input.h"
#include "platform/messages.h"
#include "platform/msgbox.h"
#include "platform/queue.h"
#include "platform/text.h"
#include "platform/vcl/vcl.h"
#include "platform/windows.h"
#include "sim/world.h"

namespace sim {
namespace {

using Kind = UserAction::Kind;

// Names match in either letter case, and the first form in the application's list wins. There is
// no form at all before the application exists.
vcl::TForm* find_form(const std::string& name) {
  if (!vcl::Application) return nullptr;
  for (vcl::TForm* form : vcl::Application->forms()) {
    if (text::to_lower(form->Name()) == text::to_lower(name)) return form;
  }
  return nullptr;
}

// The top-level window whose title holds the text (UTF-8), top of the z-order first.
HWND find_window_by_title(const std::string& part) {
  // Window titles are GBK, so the UTF-8 text is converted before the substring search.
  const std::string gbk = text::utf8_to_gbk(part);
  for (HWND h : platform::z_order()) {
    if (IsWindowVisible(h) && text::contains(platform::window_title(h), gbk)) return h;
  }
  return 0;
}

// Any other name, including a misspelled one, maps to IDNO.
int button_id(const std::string& name) {
  if (name == "ok") return IDOK;
  if (name == "cancel") return IDCANCEL;
  if (name == "abort") return IDABORT;
  if (name == "retry") return IDRETRY;
  if (name == "ignore") return IDIGNORE;
  if (name == "yes") return IDYES;
  return IDNO;
}

}  // namespace

ScriptedUser::ScriptedUser(std::vector<UserAction> actions, std::vector<ChatProgram*> chats)
    : actions_(std::move(actions)), chats_(std::move(chats)) {}

// Each action is copied into its task, but the task captures this, so the user must outlive every
// action it has scheduled.
void ScriptedUser::start() {
  for (const UserAction& a : actions_) {
    platform::schedule(
        a.at_ms, [this, a] { perform(a); }, "user: " + a.where);
  }
}

void ScriptedUser::record(std::string what, bool done, std::string why) {
  // The trace line and the record are written together, so the report and the trace list the same
  // attempts.
  platform::trace_note("user: " + what + (done ? "" : " (not done: " + why + ")"));
  records_.push_back({platform::now_ms(), std::move(what), done, std::move(why)});
}

void ScriptedUser::perform(const UserAction& a) {
  const std::string target = a.form + "." + a.control;
  // An index that is negative or out of range gives no chat program. Window actions then fall back
  // to a title search, and "open" fails.
  ChatProgram* chat =
      a.chat >= 0 && a.chat < static_cast<int>(chats_.size()) ? chats_[a.chat] : nullptr;
  switch (a.kind) {
    case Kind::type:
    case Kind::click:
    case Kind::drop_down: {
      const char* verb = a.kind == Kind::type    ? "type into "
                         : a.kind == Kind::click ? "click "
                                                 : "drop down ";
      vcl::TForm* form = find_form(a.form);
      vcl::TControl* control =
          form ? dynamic_cast<vcl::TControl*>(form->FindComponent(a.control)) : nullptr;
      // The form is checked before the control, so a missing form is reported as such and not as a
      // missing control.
      if (!form || !form->Showing())
        return record(verb + target, false, form ? "the form is not shown" : "no such form");
      if (!control) return record(verb + target, false, "no such control");
      // A tab sheet is clicked on its tab, which shows while its page control shows.
      if (auto* sheet = dynamic_cast<vcl::TTabSheet*>(control); sheet && a.kind == Kind::click) {
        vcl::TPageControl* pages = sheet->PageControl();
        if (!pages || !pages->Showing() || !sheet->TabVisible()) {
          return record(verb + target, false, "the tab is not shown");
        }
        record(verb + target, true);
        pages->ActivePage = sheet;
        return;
      }
      if (!control->Showing() || !control->Enabled()) {
        return record(verb + target, false, "the control is hidden or disabled");
      }
      if (a.kind == Kind::click) {
        // The record is made before Click(), so its trace line comes before anything the click
        // itself traces.
        record(verb + target, true);
        control->Click();
      } else if (a.kind == Kind::type) {
        // Controls hold GBK text, so the scenario's UTF-8 text is converted once. Only the three
        // edit kinds below can take text.
        const std::string gbk = text::utf8_to_gbk(a.text);
        if (auto* e = dynamic_cast<vcl::TdxEdit*>(control)) {
          e->Text = gbk;
        } else if (auto* e2 = dynamic_cast<vcl::TEdit*>(control)) {
          e2->Text = gbk;
        } else if (auto* m = dynamic_cast<vcl::TMemo*>(control)) {
          m->SetText(gbk);
        } else {
          return record(verb + target, false,
                        std::string("cannot type into a ") + control->ClassName());
        }
        record(verb + target + ": " + a.text, true);
      } else {
        auto* pick = dynamic_cast<vcl::TdxPickEdit*>(control);
        if (!pick)
          return record(verb + target, false,
                        std::string("a ") + control->ClassName() + " has no list");
        pick->DropDown();
        int index = a.pick_index;
        // Text wins over pick_index. IndexOf gives a negative index for text that is not in the
        // list, which fails below.
        if (!a.text.empty()) index = pick->Items.IndexOf(text::utf8_to_gbk(a.text));
        // With neither an index nor text, the action only opens and closes the list and records
        // how many items it holds.
        if (a.pick_index < 0 && a.text.empty()) {
          pick->CloseUp();
          return record(verb + target + " (" + std::to_string(pick->Items.Count()) + " items)",
                        true);
        }
        // Example: pick_index 5 on a list of 3 items closes the list again and records a failure
        // without picking anything.
        if (index < 0 || index >= pick->Items.Count()) {
          pick->CloseUp();
          return record(verb + target, false, "the list holds no such item");
        }
        pick->PickItem(index);
        record(verb + target + ", pick " + text::gbk_to_utf8(pick->Items[index]), true);
      }
      return;
    }
    case Kind::hotkey:
      record("press " + a.text, true);
      platform::press_keys(a.modifiers, a.vk);
      return;
    case Kind::answer: {
      const auto& boxes = platform::message_boxes();
      // The newest open box is found first. If it lacks the button, the action fails rather than
      // trying an older box.
      for (auto it = boxes.rbegin(); it != boxes.rend(); ++it) {
        // Closed boxes and entries without a window handle are skipped.
        if (it->closed || it->box == 0) continue;
        if (!platform::has_button(it->style, button_id(a.button))) {
          return record("answer " + a.button, false, "the message box has no such button");
        }
        record("answer " + a.button + " to \"" + text::gbk_to_utf8(it->text) + "\"", true);
        platform::answer_message_box(it->box, button_id(a.button));
        return;
      }
      return record("answer " + a.button, false, "no message box is open");
    }
    case Kind::front:
    case Kind::close:
    case Kind::minimize: {
      const char* verb = a.kind == Kind::front   ? "bring to the front "
                         : a.kind == Kind::close ? "close "
                                                 : "minimize ";
      // A valid chat index takes precedence over the window title, and the chat program carries
      // out the action itself.
      if (chat) {
        const std::string what = verb + std::string("the chat window '") + chat->title() + "'";
        if (!chat->is_open()) return record(what, false, "the window is closed");
        record(what, true);
        if (a.kind == Kind::front) chat->bring_to_front();
        if (a.kind == Kind::close) chat->close_window();
        if (a.kind == Kind::minimize) chat->minimize();
        return;
      }
      const HWND h = find_window_by_title(a.window);
      const std::string what = verb + std::string("the window '") + a.window + "'";
      if (!h) return record(what, false, "no visible window has that title");
      record(what, true);
      if (a.kind == Kind::front) {
        // A minimized window is restored first, so bringing it forward also makes it visible.
        if (IsIconic(h)) ShowWindow(h, SW_RESTORE);
        SetForegroundWindow(h);
      } else if (a.kind == Kind::close) {
        // The message is posted, not sent, so the window closes later on the loop and not before
        // perform returns.
        PostMessageA(h, WM_CLOSE, 0, 0);
      } else {
        ShowWindow(h, SW_MINIMIZE);
      }
      return;
    }
    case Kind::open:
      if (!chat) return record("open a chat window", false, "no such chat window");
      record("open the chat window '" + chat->title() + "'", true);
      chat->open_window();
      chat->bring_to_front();
      return;
    case Kind::fault:
      // An unknown knob with no valid chat neither changes anything nor records anything.
      if (a.knob == "clipboard") {
        platform::set_clipboard_open_fails(a.on);
        record(std::string("fault: the clipboard ") + (a.on ? "cannot be opened" : "opens again"),
               true);
      } else if (a.knob == "read_only_settings") {
        platform::set_read_only(kSettingsFile, a.on);
        record(std::string("fault: the settings file ") +
                   (a.on ? "is read-only" : "can be written again"),
               true);
      } else if (chat) {
        chat->set_refuses_front(a.on);
        record("fault: the chat window '" + chat->title() + (a.on ? "' refuses" : "' takes") +
                   " the front",
               true);
      }
      return;
  }
}

}  // namespace sim
