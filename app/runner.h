// Runs the program on a scenario's world in virtual time until the run completes, the scenario's
// time limit comes first or it is asked to stop, gathering the console's logs as they grow.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sim/report.h"
#include "sim/scenario.h"
#include "sim/world.h"

namespace vcl {
class TMemo;
}

struct RunOptions {
  std::optional<std::uint64_t> seed;  // overrides the scenario's
  bool realtime = false;              // pace virtual time by the wall clock
  // Told of each new run-log line (UTF-8) at its virtual moment.
  std::function<void(const sim::LogEntry&)> on_log_line;
  // Told once a virtual second while the run goes on.
  std::function<void(std::uint64_t now_ms)> on_second;
  std::string program_folder;  // empty: the resources' program folder
  std::string drive_folder;    // host folder behind C:\; empty: a temporary one, gone with the runner
};

struct RunResult {
  // ended: the program ended by itself (the user closed the console) before the run completed.
  // interrupted: request_stop() came first (the command's SIGINT or SIGTERM).
  enum class Outcome { completed, time_limit, ended, interrupted };
  Outcome outcome = Outcome::time_limit;
  std::uint64_t end_ms = 0;  // the virtual clock when the run stopped, after its last event
  std::string failure;  // why the loop stopped early (its trace), when it did
};

class Runner {
 public:
  // Sets up the world (throws sim::ScenarioError for a scenario the machine cannot serve).
  Runner(const sim::Scenario& scenario, RunOptions options = {});
  ~Runner();
  Runner(const Runner&) = delete;
  Runner& operator=(const Runner&) = delete;

  // Runs the program once; call once.
  RunResult run();
  // Asks the run to stop at its next event, with the outcome interrupted. Only sets a flag, so a
  // signal handler may call it (before or during run()).
  void request_stop() noexcept { stop_requested_.store(true, std::memory_order_relaxed); }
  // The report into `folder`; `written`, when given, gets each file it wrote.
  bool write_report(const std::string& folder, std::string& error,
                    std::vector<std::string>* written = nullptr);
  // The report into the folder prepared before the run.
  bool write_report(const sim::ReportFolder& folder, std::string& error,
                    std::vector<std::string>* written = nullptr);

  sim::World& world() { return *world_; }
  const std::vector<sim::LogEntry>& run_log() const { return run_log_; }
  const std::vector<sim::LogEntry>& screenshot_log() const { return cut_log_; }
  const RunResult& result() const { return result_; }

 private:
  struct Watch {
    vcl::TMemo* memo = nullptr;
    std::function<void()> old_handler;
    std::vector<sim::LogEntry>* entries = nullptr;
    std::size_t seen = 0;
  };

  void finish(RunResult::Outcome outcome);
  void stop_if_asked();
  sim::ReportInput report_input() const;
  void attach();
  void detach();
  void check();
  bool completed() const;
  void observe(Watch& watch);

  RunOptions options_;
  std::atomic<bool> stop_requested_{false};
  static_assert(std::atomic<bool>::is_always_lock_free, "request_stop() runs in signal handlers");
  bool stop_scheduled_ = false;
  std::unique_ptr<sim::World> world_;
  std::vector<sim::LogEntry> run_log_;
  std::vector<sim::LogEntry> cut_log_;
  Watch log_watch_;
  Watch cut_watch_;
  bool finished_ = false;
  RunResult result_;
  // The run log's first entry since the last fresh start (which clears it), and how many canned
  // chats had begun by then: a run completes only on what came after.
  std::size_t fresh_start_at_ = 0;
  std::int32_t canned_chats_before_start_ = 0;
  // What the report tells beyond the logs, gathered as the run goes.
  sim::ReportInput gathered_;
};
