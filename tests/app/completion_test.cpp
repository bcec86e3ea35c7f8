// When a run is complete after the user stopped it and started afresh: only what the run log
// holds since that start counts, and a canned chat begun before it completes nothing.
#include <gtest/gtest.h>

#include "app/runner.h"
#include "platform/text.h"

namespace {

// The default run with a short canned-chat interval; the user stops it just after the browser's
// completion, answers Yes, and starts afresh while the first canned chat is still under way.
std::string scenario_text(const std::string& more_actions, const std::string& time_limit) {
  return R"({
    "settings": { "RunTime": { "旺旺假聊间隔秒数": 3 } },
    "chat_windows": [ { "kind": "qq", "name": "验货小组" }, { "kind": "wangwang", "name": "暮云裁衣坊掌柜" } ],
    "actions": [
      { "at": "3s", "do": "click", "form": "Main_f", "control": "btnRun" },
      { "at": "13:59", "do": "hotkey", "keys": "Ctrl+3" },
      { "at": "13:59.500", "do": "answer", "button": "yes" },
      { "at": "14:05", "do": "hotkey", "keys": "Ctrl+1" },
      )" + more_actions + R"(
    ],
    "time_limit": ")" + time_limit + R"("
  })";
}

constexpr std::uint64_t kFreshStartMs = (14 * 60 + 5) * 1000;

struct Case {
  const char* name;
  std::string more_actions;
  std::string time_limit;
  RunResult::Outcome outcome;
};

TEST(Completion, CountsOnlyWhatCameSinceTheLastFreshStart) {
  const Case cases[] = {
      // The first run's canned chat ends early in the new run: the new run goes on to its own
      // completion and its own canned chat.
      {"TheFirstCannedChatEndsInTheNewRun", R"({ "at": "14:07", "do": "front", "chat": 1 })",
       "60:00", RunResult::Outcome::completed},
      // The first canned chat is still under way at the new run's completion, so the console
      // starts no chat of its own, and the old one ends later: the new run never completes.
      {"TheFirstCannedChatOutlastsTheNewRunsCompletion",
       R"({ "at": "13:00", "do": "fault", "knob": "refuse_front", "chat": 1, "on": true },
          { "at": "29:00", "do": "fault", "knob": "refuse_front", "chat": 1, "on": false },
          { "at": "29:01", "do": "front", "chat": 1 })",
       "35:00", RunResult::Outcome::time_limit},
  };
  const std::string done = "★★★主控台接收到ie完成任务请求★★★";
  const std::string canned_done = "!!!已完成发送所有旺旺聊天信息";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Runner runner(sim::parse_scenario(scenario_text(c.more_actions, c.time_limit), "c.json"));
    const RunResult result = runner.run();
    EXPECT_EQ(result.outcome, c.outcome) << "at " << result.end_ms << " ms " << result.failure;
    // The new run's own completion and canned chat, both after the fresh start, are in the log.
    std::uint64_t new_done_ms = 0, canned_done_ms = 0;
    for (const sim::LogEntry& e : runner.run_log()) {
      if (e.at_ms < kFreshStartMs) continue;
      if (e.text == done) new_done_ms = e.at_ms;
      if (e.text.rfind(canned_done, 0) == 0) canned_done_ms = e.at_ms;
    }
    EXPECT_GT(new_done_ms, 0u) << "the new run reached its completion";
    EXPECT_GT(canned_done_ms, new_done_ms) << "a canned chat ended after it";
    if (c.outcome == RunResult::Outcome::completed) {
      EXPECT_GT(result.end_ms, canned_done_ms);
    }
  }
}

}  // namespace
