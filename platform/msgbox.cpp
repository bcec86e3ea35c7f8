// The message box's window, modal loop and answer, and the application's routine around it.
#include "platform/msgbox.h"

#include <vector>

#include "platform/clock.h"
#include "platform/processes.h"
#include "platform/queue.h"
#include "platform/text.h"
#include "platform/windows.h"

namespace platform {
namespace {

// Fixed box size in pixels; create_box_window centres a rectangle of this size in the work area.
constexpr int kBoxWidth = 360;
constexpr int kBoxHeight = 160;

// Every box shown since the reset, oldest first. Records are only appended here, and only
// reset_message_boxes removes them, so MessageBoxA and application_message_box can hold a record's
// index across nested boxes shown during their modal loops.
std::deque<MessageBoxRecord> g_boxes;
MessageBoxResponder g_responder;
// Used only when no responder is set: a responder's reply replaces the whole default reply,
// including this think time.
std::uint64_t g_think_ms = kDefaultThinkMs;
// When set, MessageBoxA records a box that is already closed, with answer 0 and no window, and
// returns 0 without running a modal loop.
bool g_fails = false;

// Closed records are skipped, so a second answer to a box already answered finds nothing and
// answer_message_box returns false.
MessageBoxRecord* open_record(HWND box) {
  for (MessageBoxRecord& r : g_boxes) {
    if (r.box == box && !r.closed) return &r;
  }
  return nullptr;
}

HWND create_box_window(const std::string& caption, UINT style) {
  const RECT wa = work_area();
  // Centring, e.g. a work area from 0 to 800 wide gives x = (800 - 360) / 2 = 220; a work area
  // narrower than the box puts x left of wa.left.
  const int x = wa.left + ((wa.right - wa.left) - kBoxWidth) / 2;
  const int y = wa.top + ((wa.bottom - wa.top) - kBoxHeight) / 2;
  WindowSpec spec;
  spec.class_name = "#32770";
  spec.title = caption;
  spec.style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
  // The topmost extended style is added only when the style asks for MB_TOPMOST or MB_SYSTEMMODAL;
  // every box gets the modal frame.
  spec.ex_style = (style & (MB_TOPMOST | MB_SYSTEMMODAL)) ? WS_EX_TOPMOST | WS_EX_DLGMODALFRAME
                                                          : WS_EX_DLGMODALFRAME;
  spec.rect = {x, y, x + kBoxWidth, y + kBoxHeight};
  return create_window(spec);
}

}  // namespace

void set_message_box_responder(MessageBoxResponder responder) {
  g_responder = std::move(responder);
}
void set_message_box_think_ms(std::uint64_t think_ms) { g_think_ms = think_ms; }
void set_message_box_fails(bool fails) { g_fails = fails; }

// Answering only marks the record closed; MessageBoxA's modal loop sees the flag and then destroys
// the window and restores the owner.
bool answer_message_box(HWND box, int button) {
  MessageBoxRecord* r = open_record(box);
  if (!r) return false;
  // A button the style lacks is noted in the trace and replaced, e.g. IDOK for an MB_YESNO box
  // becomes IDYES.
  if (!has_button(r->style, button)) {
    trace_note("FIXME: answer " + std::to_string(button) +
               " is not a button of the box; first button taken");
    button = first_button(r->style);
  }
  r->answer = button;
  r->closed = true;
  r->closed_ms = now_ms();
  return true;
}

const std::deque<MessageBoxRecord>& message_boxes() { return g_boxes; }

// Boxes recorded by the failing path count as closed, so they are never counted here.
int open_message_box_count() {
  int n = 0;
  for (const MessageBoxRecord& r : g_boxes) n += r.closed ? 0 : 1;
  return n;
}

// The style's type bits pick the leftmost button; MB_OK, MB_OKCANCEL and any other type fall to
// IDOK.
int first_button(UINT style) {
  switch (style & MB_TYPEMASK) {
    case MB_ABORTRETRYIGNORE:
      return IDABORT;
    case MB_YESNOCANCEL:
    case MB_YESNO:
      return IDYES;
    case MB_RETRYCANCEL:
      return IDRETRY;
    case MB_CANCELTRYCONTINUE:
      return IDCANCEL;
    default:
      return IDOK;
  }
}

// An unknown type has no buttons, so answer_message_box always replaces the answer with
// first_button's IDOK.
bool has_button(UINT style, int button) {
  switch (style & MB_TYPEMASK) {
    case MB_OK:
      return button == IDOK;
    case MB_OKCANCEL:
      return button == IDOK || button == IDCANCEL;
    case MB_ABORTRETRYIGNORE:
      return button == IDABORT || button == IDRETRY || button == IDIGNORE;
    case MB_YESNOCANCEL:
      return button == IDYES || button == IDNO || button == IDCANCEL;
    case MB_YESNO:
      return button == IDYES || button == IDNO;
    case MB_RETRYCANCEL:
      return button == IDRETRY || button == IDCANCEL;
    case MB_CANCELTRYCONTINUE:
      return button == IDCANCEL || button == IDTRYAGAIN || button == IDCONTINUE;
    default:
      return false;
  }
}

int application_message_box(HWND app_window, const std::string& text, const std::string& caption,
                            UINT style) {
  const HWND active = GetActiveWindow();
  std::vector<HWND> disabled;
  const DWORD gui = gui_thread_id();
  // Only windows of the GUI thread that are visible and enabled are disabled and remembered, so
  // windows already disabled stay disabled afterwards.
  for (HWND h : z_order()) {
    const WindowState* w = window_state(h);
    if (w && w->tid == gui && w->visible && w->enabled) {
      EnableWindow(h, FALSE);
      disabled.push_back(h);
    }
  }
  // The record MessageBoxA appends lands at this index, because boxes nested inside its loop are
  // appended after it; the size check skips the marking when the deque has fewer records, such as
  // after a reset during the loop.
  const std::size_t index = g_boxes.size();
  const int result = MessageBoxA(app_window, text.c_str(), caption.c_str(), style);
  if (index < g_boxes.size()) g_boxes[index].through_application = true;
  for (HWND h : disabled) {
    // Windows destroyed while the box was up are skipped.
    if (IsWindow(h)) EnableWindow(h, TRUE);
  }
  if (active != 0 && IsWindow(active)) SetActiveWindow(active);
  return result;
}

void reset_message_boxes() {
  g_boxes.clear();
  g_responder = nullptr;
  g_think_ms = kDefaultThinkMs;
  g_fails = false;
}

}  // namespace platform

// A null text is recorded as empty and a null caption as "Error".
int MessageBoxA(HWND owner, const char* text, const char* caption, UINT style) {
  using namespace platform;
  MessageBoxRecord rec;
  rec.owner = owner;
  rec.text = text ? text : "";
  rec.caption = caption ? caption : "Error";
  rec.style = style;
  rec.shown_ms = now_ms();
  if (g_fails) {
    rec.closed = true;
    rec.closed_ms = rec.shown_ms;
    g_boxes.push_back(rec);
    trace_note("MessageBoxA failed: " + text::gbk_to_utf8(rec.caption));
    return 0;
  }
  // The foreground window is taken before the box exists so it can be brought back at the end.
  const HWND previous = GetForegroundWindow();
  // The owner is disabled only when it exists and is enabled, and only then re-enabled, so an
  // owner the caller had disabled stays disabled.
  const bool disable_owner = owner != 0 && IsWindow(owner) && IsWindowEnabled(owner);
  if (disable_owner) EnableWindow(owner, FALSE);
  rec.box = create_box_window(rec.caption, style);
  g_boxes.push_back(rec);
  const std::size_t index = g_boxes.size() - 1;
  trace_add(TraceKind::kNote, rec.box, 0, style, 0,
            "MessageBoxA " + text::gbk_to_utf8(rec.caption) + ": " + text::gbk_to_utf8(rec.text));
  ShowWindow(rec.box, SW_SHOW);

  MessageBoxReply reply;
  reply.think_ms = g_think_ms;
  // The responder sees the record with the box handle already set.
  if (g_responder) reply = g_responder(g_boxes[index]);
  // A reply button of 0 stands for the style's first button.
  if (reply.button == 0) reply.button = first_button(style);
  EventId answer_event = 0;
  // With kNeverAnswer no answer is scheduled: the box closes only through answer_message_box from
  // a scenario or when the loop ends on WM_QUIT.
  if (reply.think_ms != kNeverAnswer) {
    const HWND box = rec.box;
    const int button = reply.button;
    // The event captures the box handle, not the index, and answers through answer_message_box,
    // which finds the still-open record.
    answer_event = schedule_after(
        reply.think_ms, [box, button] { answer_message_box(box, button); },
        "user answers the message box");
  }
  // Timers, posted messages and events keep running while the box is up; the loop returns once the
  // record is closed or on WM_QUIT, which it posts again.
  modal_loop([index] { return g_boxes[index].closed; }, "MessageBoxA");
  // When the loop ended on WM_QUIT the pending answer is removed so it cannot fire later; if it
  // already ran, cancel_event just returns false.
  if (answer_event != 0) cancel_event(answer_event);
  MessageBoxRecord& done = g_boxes[index];
  if (!done.closed) {  // the loop ended on WM_QUIT: the box goes away unanswered
    done.closed = true;
    done.closed_ms = now_ms();
  }
  // The owner is enabled again before the box goes, so activation can return to it.
  if (disable_owner && IsWindow(owner)) EnableWindow(owner, TRUE);
  DestroyWindow(done.box);
  // The earlier foreground window wins if it is still visible and not minimized; otherwise a
  // visible owner is brought forward.
  if (previous != 0 && IsWindowVisible(previous) && !IsIconic(previous)) {
    SetForegroundWindow(previous);
  } else if (owner != 0 && IsWindowVisible(owner)) {
    SetForegroundWindow(owner);
  }
  // 0 when the box closed on WM_QUIT without an answer.
  return done.answer;
}
