// The runner: the program block on a scenario's world, watched until it completes.
#include "app/runner.h"

#include <time.h>

#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "app/program.h"
#include "browser/ieWin.h"
#include "console/Main.h"
#include "platform/clock.h"
#include "platform/queue.h"
#include "platform/text.h"
#include "platform/vcl/vcl.h"

namespace {

// What the console's run log says when the browser has finished and the canned chat is over.
constexpr const char* kDoneLine = "★★★主控台接收到ie完成任务请求★★★";
constexpr const char* kCannedChatDone = "!!!已完成发送所有旺旺聊天信息";
// A loop that is stuck (a box nobody answers) is given this much past the limit.
constexpr std::uint64_t kStuckGraceMs = 60'000;
// After a stop request the program is given this much to close before its loop is stopped.
constexpr std::uint64_t kStopGraceMs = 5'000;

// Milliseconds of the host's monotonic clock (only for --realtime pacing).
std::uint64_t wall_ms() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::uint64_t>(ts.tv_sec) * 1000 +
         static_cast<std::uint64_t>(ts.tv_nsec) / 1000000;
}

void sleep_wall_ms(std::uint64_t ms) {
  timespec ts{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000};
  nanosleep(&ts, nullptr);
}

// The console's settings as the report shows them: label and value, UTF-8.
std::vector<std::pair<std::string, std::string>> console_settings(const TMain_f& f) {
  const auto text = [](const vcl::TdxEdit* edit) { return text::gbk_to_utf8(edit->Text.get()); };
  const auto yes_no = [](const vcl::TCheckBox* box) { return box->Checked ? "yes" : "no"; };
  // A count or seconds as the run reads it (the text may stand beyond the editor's range).
  const auto number = [](const vcl::TdxSpinEdit* spin) { return std::to_string(spin->IntValue()); };
  const auto shots = [&](const vcl::TCheckBox* middle, const vcl::TCheckBox* foot) {
    return std::string("; shots of the middle ") + yes_no(middle) + ", of the foot " + yes_no(foot);
  };
  int canned_lines = 0;
  for (const std::string& line : f.memWangWangMsg->Lines.items())
    canned_lines += !RemoveSpaces(line).empty();
  return {
      {"keyword", text(f.dxeSearchStr)},
      {"shop", text(f.dxeShopName)},
      {"locked item id", f.ckbIsLockItemId->Checked ? text(f.dxeMainItemId) : "off"},
      {"start page", f.ckbBeginOfThisPage->Checked ? text(f.dxeBeginOfThisPageURL) : "the home page"},
      {"shop's item", number(f.dxeMainItemBrowserSec) + " s; notes " + text(f.dxeMainItemPageHeader) +
                          " / " + text(f.dxeMainItemPageMid) + " / " + text(f.dxeMainItemPageFooter) +
                          shots(f.ckbIsCutPageMid, f.ckbIsCutPageFooter) + "; favourite " +
                          yes_no(f.ckbFavItem) + ", reviews " + yes_no(f.ckbIsCutReview) +
                          ", deal records " + yes_no(f.ckbIsCutDeal)},
      {"comparison items", number(f.dxeOtherShopCount) + ", " + number(f.dxeOtherShopBrowserSec) +
                               " s each; note " + text(f.dxeOtherShopNote) +
                               shots(f.ckbIsCutOtherShopPageMid, f.ckbIsCutOtherShopPageFooter)},
      {"other items of the shop",
       number(f.dxeOtherItemCountInThisShop) + ", " + number(f.dxeOtherItemBrowserSecInThisShop) +
           " s each, " +
           (f.dxeBrowserOtherItemWay->Text.get() == "前" ? "before" : "after") +
           " the shop's item; note " +
           text(f.dxeOtherItemNoteInThisShop) +
           shots(f.ckbIsCutOtherItemPageMid, f.ckbIsCutOtherItemPageFooter)},
      {"screenshots to", text(f.dxeCutTo) + " " + text(f.dxeRevScrQQName) + "; full screen " +
                             yes_no(f.ckbCutFullScreen) + ", home page shot " +
                             yes_no(f.chkIsCutTBFirstPage)},
      {"canned chat", f.ckbIsWangWangChat->Checked
                          ? "on: WangWang " + text(f.dxeRevMsgWangWang) + ", every " +
                                number(f.dxeWangWangIntervalSec) + " s, " +
                                std::to_string(canned_lines) + " lines, after the item's address"
                          : std::string("off")},
      {"voice prompts", yes_no(f.ckbPlaySound)},
  };
}

// The outcome as the report's badge names it.
std::string outcome_text(RunResult::Outcome outcome) {
  switch (outcome) {
    case RunResult::Outcome::completed:
      return "completed";
    case RunResult::Outcome::time_limit:
      return "time limit";
    case RunResult::Outcome::ended:
      return "user closed the console";
    case RunResult::Outcome::interrupted:
      return "interrupted";
  }
  return "";
}

bool has_line(const std::vector<sim::LogEntry>& entries, std::size_t from,
              const std::string& start_utf8) {
  for (std::size_t i = from; i < entries.size(); ++i) {
    if (entries[i].text.rfind(start_utf8, 0) == 0) return true;
  }
  return false;
}

}  // namespace

Runner::Runner(const sim::Scenario& scenario, RunOptions options) : options_(std::move(options)) {
  sim::WorldOptions world_options;
  world_options.seed = options_.seed;
  world_options.program_folder = options_.program_folder;
  world_options.drive_folder = options_.drive_folder;
  world_ = std::make_unique<sim::World>(scenario, world_options);
  vcl::reset_application();
}

Runner::~Runner() {
  detach();
  world_.reset();
}

RunResult Runner::run() {
  const std::uint64_t limit_ms = world_->scenario().time_limit_ms;
  platform::set_time_limit_ms(limit_ms + kStuckGraceMs);
  // Every move of the clock looks for a stop request; with --realtime it first waits for the
  // wall clock (a signal cuts that wait short).
  const std::uint64_t wall_start = wall_ms() - platform::now_ms();
  platform::set_clock_listener([this, wall_start](std::uint64_t now_ms) {
    if (options_.realtime && !stop_requested_.load(std::memory_order_relaxed)) {
      const std::uint64_t due = wall_start + now_ms;
      const std::uint64_t wall = wall_ms();
      if (due > wall) sleep_wall_ms(due - wall);
    }
    stop_if_asked();
  });
  stop_if_asked();
  platform::schedule(
      0, [this] { attach(); }, "runner: watch the console's logs");
  platform::schedule(
      1000, [this] { check(); }, "runner: check");
  platform::schedule(
      limit_ms, [this] { finish(RunResult::Outcome::time_limit); }, "runner: time limit");
  SetProgramLoopEndHandler([this] { detach(); });
  try {
    VelmiraMain();
  } catch (const platform::LoopFailure& e) {
    detach();
    if (result_.outcome != RunResult::Outcome::interrupted)
      result_.outcome = RunResult::Outcome::time_limit;
    finished_ = true;
    result_.failure = e.what();
  }
  if (!finished_) {
    finished_ = true;
    result_.outcome = RunResult::Outcome::ended;
  }
  // The run stopped after the last event its loop handled, which may come after the one that
  // decided the outcome: nothing it gathered is later than this.
  result_.end_ms = platform::now_ms();
  SetProgramLoopEndHandler(nullptr);
  platform::set_clock_listener(nullptr);
  platform::set_time_limit_ms(0);
  return result_;
}

// Ends the run with this outcome; the program's loop ends after the events it is handling.
void Runner::finish(RunResult::Outcome outcome) {
  if (finished_) return;
  finished_ = true;
  result_.outcome = outcome;
  vcl::Application->Terminate();
}

// A stop request becomes an event of its own, so that the run stops between two events.
void Runner::stop_if_asked() {
  if (stop_scheduled_ || !stop_requested_.load(std::memory_order_relaxed)) return;
  stop_scheduled_ = true;
  platform::schedule(
      platform::now_ms(),
      [this] {
        finish(RunResult::Outcome::interrupted);
        platform::set_time_limit_ms(platform::now_ms() + kStopGraceMs);
      },
      "runner: stop requested");
}

void Runner::attach() {
  if (!Main_f) return;
  log_watch_ = {Main_f->memLog, Main_f->memLog->Lines.OnChange, &run_log_, 0};
  cut_watch_ = {Main_f->memCutLog, Main_f->memCutLog->Lines.OnChange, &cut_log_, 0};
  for (Watch* w : {&log_watch_, &cut_watch_}) {
    observe(*w);
    w->memo->Lines.OnChange = [this, w] {
      if (w->old_handler) w->old_handler();
      observe(*w);
    };
  }
}

void Runner::detach() {
  if (log_watch_.memo && Main_f) {
    gathered_.screenshot_requests = Main_f->ScreenshotRequestsTaken;
    if (Main_f->WangWangLines) gathered_.canned_lines = static_cast<int>(Main_f->WangWangLines->size());
    if (gathered_.settings.empty()) {
      gathered_.settings = console_settings(*Main_f);
      gathered_.settings_when = "at the end: no run was started";
    }
    if (ieWin_f && ieWin_f->wb->Application()->Document()) {
      const auto& page = ieWin_f->wb->Application();
      gathered_.last_page = page->location_url_utf8();
      // Read as the window shows it, also on a page that refuses the program's DOM calls.
      std::string title;
      if (page->Document()->isHTML()) title = page->Document()->engine_title_utf8();
      if (!title.empty()) gathered_.last_page += " (" + title + ")";
    }
  }
  for (Watch* w : {&log_watch_, &cut_watch_}) {
    if (w->memo && Main_f) {
      observe(*w);
      w->memo->Lines.OnChange = w->old_handler;
    }
    w->memo = nullptr;
  }
}

// New lines of a memo become entries at this moment; a cleared memo starts over.
void Runner::observe(Watch& w) {
  const std::vector<std::string>& lines = w.memo->Lines.items();
  if (lines.size() < w.seen) {
    w.seen = 0;
    if (&w == &log_watch_) {
      fresh_start_at_ = w.entries->size();
      canned_chats_before_start_ = Main_f->WangWangChatsStarted;
    }
  }
  for (; w.seen < lines.size(); ++w.seen) {
    w.entries->push_back({platform::now_ms(), text::gbk_to_utf8(lines[w.seen])});
    if (&w != &log_watch_) continue;
    if (options_.on_log_line) options_.on_log_line(w.entries->back());
    // A fresh start: the settings it runs with.
    static const std::string fresh_start_line = text::gbk_to_utf8("开始运行...");
    if (w.entries->back().text == fresh_start_line) {
      gathered_.settings = console_settings(*Main_f);
      gathered_.settings_when = "at the fresh start at " + sim::format_virtual_ms(platform::now_ms());
    }
  }
}

// Complete: since the last fresh start, the console took the browser's completion, no
// screenshot is waiting for its chat window, and the canned chat (when it is on) began and has
// sent its last line. A canned chat begun before that start (the console lets it run on and
// starts no other while it does) does not complete the new run.
bool Runner::completed() const {
  if (!Main_f || !log_watch_.memo) return false;
  const std::string done = text::gbk_to_utf8(kDoneLine);
  // The last completion: an earlier run of the same session may have had its own.
  std::size_t done_at = run_log_.size();
  for (std::size_t i = run_log_.size(); i-- > fresh_start_at_;) {
    if (run_log_[i].text == done) {
      done_at = i;
      break;
    }
  }
  if (done_at == run_log_.size()) return false;
  if (gCutBusy || Main_f->timOpenQQDlg->Enabled) return false;
  if (!Main_f->ckbIsWangWangChat->Checked) return true;
  return Main_f->WangWangChatsStarted > canned_chats_before_start_ &&
         !Main_f->timOpenWangWangDlg->Enabled &&
         has_line(run_log_, done_at, text::gbk_to_utf8(kCannedChatDone));
}

void Runner::check() {
  if (finished_) return;
  if (completed()) {
    finish(RunResult::Outcome::completed);
    return;
  }
  if (options_.on_second) options_.on_second(platform::now_ms());
  platform::schedule_after(
      1000, [this] { check(); }, "runner: check");
}

bool Runner::write_report(const std::string& folder, std::string& error,
                          std::vector<std::string>* written) {
  return sim::write_report(folder, *world_, report_input(), error, written);
}

bool Runner::write_report(const sim::ReportFolder& folder, std::string& error,
                          std::vector<std::string>* written) {
  return sim::write_report(folder, *world_, report_input(), error, written);
}

sim::ReportInput Runner::report_input() const {
  sim::ReportInput input = gathered_;
  input.run_log = run_log_;
  input.screenshot_log = cut_log_;
  input.outcome = outcome_text(result_.outcome);
  if (!result_.failure.empty()) input.outcome_note = "the loop stopped: see the run's trace";
  input.end_ms = result_.end_ms;
  input.routine_alarm_lines = {text::gbk_to_utf8(kCannedChatDone)};
  return input;
}
