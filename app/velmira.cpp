// The velmira command: runs a scenario on the simulated desktop and writes the run's report.
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>

#include "app/runner.h"
#include "sim/chat_program.h"
#include "sim/report.h"
#include "sim/scenario.h"

namespace {

constexpr int kExitCompleted = 0;
constexpr int kExitTimeLimit = 1;
constexpr int kExitBadInput = 2;

// The one-line progress display, redrawn in place on a terminal.
class Terminal {
 public:
  Terminal(bool quiet, Runner** runner)
      : quiet_(quiet), tty_(!quiet && isatty(STDOUT_FILENO)), runner_(runner) {}

  void line(const sim::LogEntry& e) {
    if (quiet_) return;
    clear_progress();
    std::printf("[%s] %s\n", sim::format_virtual_ms(e.at_ms).c_str(), e.text.c_str());
    ++lines_;
    progress(e.at_ms);
  }
  void progress(std::uint64_t now_ms) {
    if (!tty_ || !*runner_) return;
    int pictures = 0, texts = 0;
    for (const auto& chat : (*runner_)->world().chats()) {
      for (const auto& m : chat->transcript()) {
        for (const auto& p : m.pieces)
          (p.kind == sim::ChatPiece::Kind::picture ? pictures : texts)++;
      }
    }
    std::printf("\r\033[K  virtual %s | run log %d lines | sent %d pictures, %d texts",
                sim::format_virtual_ms(now_ms).c_str(), lines_, pictures, texts);
    std::fflush(stdout);
    shown_ = true;
  }
  void clear_progress() {
    if (shown_) std::printf("\r\033[K");
    shown_ = false;
  }

 private:
  bool quiet_;
  bool tty_;
  Runner** runner_;
  int lines_ = 0;
  bool shown_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  CLI::App cli{
      "Runs Velmira on the simulated desktop: a scenario (the built-in default without "
      "--scenario)\n"
      "in virtual time, the run log streamed to the terminal, a report folder written at the end.\n"
      "Exit status: 0 the run completed, 1 the time limit came first (or the program was closed "
      "first),\n"
      "2 a bad command line or scenario."};
  std::string scenario_file;
  std::string out_dir = "velmira-report";
  std::uint64_t seed = 0;
  bool realtime = false;
  bool quiet = false;
  cli.add_option("--scenario", scenario_file,
                 "scenario file (JSON); without it the built-in default")
      ->check(CLI::ExistingFile);
  cli.add_option("--out", out_dir, "report folder (created; default: velmira-report)");
  auto* seed_option =
      cli.add_option("--seed", seed, "seed of the simulated choices (overrides the scenario's)");
  cli.add_flag("--realtime", realtime, "pace the virtual clock by the wall clock");
  cli.add_flag("--quiet", quiet, "print only the outcome and where the report is");
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    const int code = cli.exit(e);
    return code == 0 ? 0 : kExitBadInput;
  }

  sim::Scenario scenario;
  try {
    scenario =
        scenario_file.empty() ? sim::default_scenario() : sim::load_scenario_file(scenario_file);
  } catch (const sim::ScenarioError& e) {
    std::fprintf(stderr, "velmira: bad scenario: %s\n", e.what());
    return kExitBadInput;
  }

  Runner* runner_ptr = nullptr;
  Terminal terminal(quiet, &runner_ptr);
  RunOptions options;
  if (*seed_option) options.seed = seed;
  options.realtime = realtime;
  options.on_log_line = [&](const sim::LogEntry& e) { terminal.line(e); };
  options.on_second = [&](std::uint64_t now_ms) { terminal.progress(now_ms); };

  std::unique_ptr<Runner> runner;
  try {
    runner = std::make_unique<Runner>(scenario, options);
  } catch (const sim::ScenarioError& e) {
    std::fprintf(stderr, "velmira: bad scenario: %s\n", e.what());
    return kExitBadInput;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "velmira: cannot set up the desktop: %s\n", e.what());
    return kExitBadInput;
  }
  runner_ptr = runner.get();
  if (!quiet) {
    std::printf("velmira: scenario %s, seed %llu\n", scenario.name.c_str(),
                static_cast<unsigned long long>(runner->world().seed()));
  }
  const RunResult result = runner->run();
  terminal.clear_progress();

  std::string error;
  const bool written = runner->write_report(out_dir, error);
  const std::string where = std::filesystem::absolute(out_dir).lexically_normal().string();
  const bool done = result.outcome == RunResult::Outcome::completed;
  const char* outcome = done ? "the run completed"
                        : result.outcome == RunResult::Outcome::ended
                            ? "the program ended before the run completed"
                            : "the time limit came first";
  std::printf("velmira: %s at virtual %s\n", outcome,
              sim::format_virtual_ms(result.end_ms).c_str());
  if (!result.failure.empty())
    std::fprintf(stderr, "velmira: the loop stopped: %s\n", result.failure.c_str());
  if (written) {
    std::printf("velmira: report: %s/index.html\n", where.c_str());
  } else {
    std::fprintf(stderr, "velmira: the report could not be written: %s\n", error.c_str());
  }
  runner.reset();
  return done ? kExitCompleted : kExitTimeLimit;
}
