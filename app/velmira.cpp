// The velmira command: runs a scenario on the simulated desktop and writes the run's report.
#include <limits.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include "app/run_plan.h"
#include "app/runner.h"
#include "sim/chat_program.h"
#include "sim/report.h"
#include "sim/report_folder.h"
#include "sim/scenario.h"
#include "sim/world.h"

namespace {

constexpr int kExitCompleted = 0;
constexpr int kExitTimeLimit = 1;
constexpr int kExitBadInput = 2;
constexpr int kExitReportNotWritten = 3;
constexpr int kExitUnexpected = 4;
constexpr int kExitOutputFailed = 5;

// ---- Signals: a handler only flags; the run stops at its next event ----------------------------

// What stopped the run first: the signal's number (SIGPIPE for a standard output whose reader has
// gone), kStopOutputFailed, or 0 while nothing has.
constexpr int kStopOutputFailed = -1;
volatile std::sig_atomic_t g_stop_cause = 0;
// Set by the first SIGINT, SIGTERM or SIGHUP taken, at the monotonic clock's g_first_signal_ns.
volatile std::sig_atomic_t g_signal_taken = 0;
volatile std::int64_t g_first_signal_ns = 0;
// A signal within this much of the first is the same request: `timeout` and process supervisors
// send theirs to the command and then to its whole process group, microseconds apart.
constexpr std::int64_t kSameRequestNs = 1'000'000'000;
// The temporary drive C:, for a signal that ends the command at once to remove; empty before it
// is made. Written only while the stop signals are blocked.
char g_drive_path[PATH_MAX] = {};
std::atomic<Runner*> g_runner{nullptr};
// The thread the program runs on: the stop signals are handled there alone.
pid_t g_main_thread = 0;
static_assert(std::atomic<Runner*>::is_always_lock_free);

// Asks the run to stop at its next event, remembering the first cause. Signal-safe.
void stop_run(int cause) {
  if (g_stop_cause == 0) g_stop_cause = cause;
  if (Runner* runner = g_runner.load()) runner->request_stop();
}

// Ends the process by `signal` itself, as its default action does, so that the shell sees the
// command killed by it. Signal-safe.
[[noreturn]] void end_by_signal(int signal) {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
  sigset_t blocked;
  sigemptyset(&blocked);
  sigaddset(&blocked, signal);
  sigprocmask(SIG_UNBLOCK, &blocked, nullptr);
  raise(signal);
  _exit(128 + signal);
}

std::int64_t monotonic_ns() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// The first signal asks the run to stop. A later one, of whichever kind, ends the command at
// once (the user wants out now), the temporary drive removed first; one within a second of the
// first is that same request again.
extern "C" void on_stop_signal(int signal) {
  const int saved_errno = errno;
  // The kernel may give a signal for the process to another thread (the font library starts
  // short-lived ones), also while this one blocks it in its own handler: pass it on, so that
  // the handlers run one at a time, here, and each sees the first signal's flag and moment.
  if (gettid() != g_main_thread) {
    tgkill(getpid(), g_main_thread, signal);
    errno = saved_errno;
    return;
  }
  const std::int64_t now_ns = monotonic_ns();
  if (g_signal_taken == 0) {
    g_first_signal_ns = now_ns;
    g_signal_taken = 1;
    stop_run(signal);
  } else if (now_ns - g_first_signal_ns >= kSameRequestNs) {
    if (g_drive_path[0] != '\0') sim::remove_folder_signal_safe(g_drive_path);
    end_by_signal(signal);
  }
  errno = saved_errno;
}

sigset_t stop_signals() {
  sigset_t signals;
  sigemptyset(&signals);
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&signals, signal);
  return signals;
}

// SIGINT, SIGTERM or SIGHUP (the terminal closed) asks the run to stop, and a later one ends
// the command (on_stop_signal). One that the command was started with ignored (nohup, a
// background job) stays ignored. A standard output whose reader has gone (`velmira | head -1`)
// raises no SIGPIPE that would end the command on the spot: the failed write stops the run as a
// signal does.
void catch_stop_signals() {
  g_main_thread = gettid();
  struct sigaction action {};
  action.sa_handler = on_stop_signal;
  // One handler at a time, so that a second signal sees the first's flag and moment.
  action.sa_mask = stop_signals();
  action.sa_flags = SA_RESTART;
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction before {};
    if (sigaction(signal, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) continue;
    sigaction(signal, &action, nullptr);
  }
  std::signal(SIGPIPE, SIG_IGN);
}

// The temporary drive C:, made and made known to the signal handlers while the stop signals are
// blocked, so that no moment leaves it behind a signal that ends the command.
sim::TemporaryFolder make_drive() {
  const sigset_t blocked = stop_signals();
  sigset_t before;
  sigprocmask(SIG_BLOCK, &blocked, &before);
  struct Unblock {
    sigset_t mask;
    ~Unblock() { sigprocmask(SIG_SETMASK, &mask, nullptr); }
  } unblock{before};
  sim::TemporaryFolder drive = sim::TemporaryFolder::create("velmira-drive");
  // mkdtemp made it, so its path fits.
  std::strncpy(g_drive_path, drive.path().c_str(), sizeof g_drive_path - 1);
  return drive;
}

// ---- Output -----------------------------------------------------------------------------------

// The run log on standard output, one flushed line each; on a terminal, a one-line progress
// display on standard error, cut to the terminal's width and cleared before anything else is
// written. Texts of the scenario and the pages are printed with their control characters
// escaped, so none reaches the terminal. A standard output that cannot be written for another
// reason than a closed pipe stops the run; the messages then go to standard error.
class Terminal {
 public:
  explicit Terminal(bool quiet) : quiet_(quiet), tty_(!quiet && isatty(STDERR_FILENO)) {}

  void line(const sim::LogEntry& e) {
    if (quiet_) return;
    clear_progress();
    write_output("[" + sim::format_virtual_ms(e.at_ms) + "] " + sim::escape_line(e.text) + "\n");
    ++lines_;
  }
  void progress(std::uint64_t now_ms, Runner& runner) {
    if (!tty_) return;
    int pictures = 0, texts = 0;
    for (const auto& chat : runner.world().chats()) {
      for (const auto& m : chat->transcript()) {
        for (const auto& p : m.pieces)
          (p.kind == sim::ChatPiece::Kind::picture ? pictures : texts)++;
      }
    }
    std::string text = "  virtual " + sim::format_virtual_ms(now_ms) + " | run log " +
                       std::to_string(lines_) + " lines | sent " + std::to_string(pictures) +
                       " pictures, " + std::to_string(texts) + " texts";
    // Three columns are left free: a line that fills the last one wraps on some terminals, and
    // the terminal echoes Ctrl+C as "^C" after the line before the command clears it.
    const std::size_t width = static_cast<std::size_t>(columns()) - 3;
    if (text.size() > width) text.resize(width);
    std::fprintf(stderr, "\r\033[K%s", text.c_str());
    shown_ = true;
  }
  void clear_progress() {
    if (shown_) std::fputs("\r\033[K", stderr);
    shown_ = false;
  }
  // "velmira: ..." on standard output, or on standard error for a fault (and once standard
  // output has failed).
  void say(const std::string& message, bool fault = false) {
    clear_progress();
    const std::string text = "velmira: " + sim::escape_controls(message) + "\n";
    if (!fault && write_output(text)) return;
    std::fputs(text.c_str(), stderr);
    if (std::fflush(stderr) != 0 && errno == EPIPE) stop_run(SIGPIPE);
  }
  // Writes `text` to standard output at once. False when standard output cannot be written for
  // another reason than a closed pipe (which only stops the run): then the run stops, the reason
  // is told on standard error, and nothing more is written to standard output.
  bool write_output(const std::string& text) {
    if (!output_error_.empty()) return false;
    errno = 0;
    std::fwrite(text.data(), 1, text.size(), stdout);
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return true;
    const int error = errno;
    std::clearerr(stdout);
    if (error == EPIPE) {
      stop_run(SIGPIPE);
      return true;
    }
    output_error_ = error != 0 ? std::strerror(error) : "the system gave no reason";
    stop_run(kStopOutputFailed);
    say("standard output could not be written: " + output_error_, true);
    return false;
  }
  // Why standard output could not be written, or empty.
  const std::string& output_error() const { return output_error_; }

 private:
  static int columns() {
    winsize size{};
    if (ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 3) return size.ws_col;
    return 80;
  }

  bool quiet_;
  bool tty_;
  int lines_ = 0;
  bool shown_ = false;
  std::string output_error_;
};

// ---- Command line -----------------------------------------------------------------------------

std::string version_text() {
  return std::string("velmira ") + VELMIRA_VERSION + " (commit " + VELMIRA_COMMIT + ")";
}

// A seed is a whole number from 0 to 18446744073709551615, in decimal digits.
std::string check_seed(const std::string& text) {
  std::uint64_t value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (text.empty() || ec != std::errc() || ptr != end) {
    return "a seed is a whole number from 0 to 18446744073709551615, not '" + text + "'";
  }
  return {};
}

std::string check_folder_name(const std::string& text) {
  return text.empty() ? "the report folder needs a name" : std::string();
}

// A runner on the scenario's world with `drive` as its drive C:, or null with the reason the
// scenario cannot be used (the same message for a check and a run).
std::unique_ptr<Runner> set_up(const std::string& scenario_file, RunOptions options,
                               sim::TemporaryFolder& drive, std::string& error) {
  try {
    const sim::Scenario scenario = scenario_file.empty() ? sim::default_scenario()
                                                         : sim::load_scenario_file(scenario_file);
    drive = make_drive();
    options.drive_folder = drive.path();
    return std::make_unique<Runner>(scenario, options);
  } catch (const sim::ScenarioError& e) {
    error = std::string("bad scenario: ") + e.what();
  } catch (const std::exception& e) {
    error = std::string("cannot set up the desktop: ") + e.what();
  }
  return nullptr;
}

const char* outcome_text(RunResult::Outcome outcome) {
  switch (outcome) {
    case RunResult::Outcome::completed:
      return "the run completed";
    case RunResult::Outcome::ended:
      return "the program ended before the run completed";
    case RunResult::Outcome::interrupted:
      return "interrupted";
    case RunResult::Outcome::time_limit:
      break;
  }
  return "the time limit came first";
}

int run_command(int argc, char** argv) {
  CLI::App cli{
      "Runs Velmira on the simulated desktop: a scenario (the built-in default without "
      "--scenario)\n"
      "in virtual time, the run log streamed to standard output, a report folder written at the "
      "end.\n"
      "Exit status: 0 the run completed, 1 the time limit came first (or the program was closed "
      "first),\n"
      "2 a bad command line, scenario or report folder, 3 the report could not be written,\n"
      "4 an unexpected error, 5 standard output could not be written (as interrupted),\n"
      "130/143/129 interrupted (SIGINT/SIGTERM/SIGHUP; the report so far is written; a signal\n"
      "a second or more later ends the command at once), 141 standard output closed (as "
      "interrupted).",
      "velmira"};
  cli.footer(
      "Examples:\n"
      "  velmira                              the built-in default scenario, report in "
      "velmira-report/\n"
      "  velmira -s my.json -o my-report      a scenario file, report in my-report/\n"
      "  velmira --check -s my.json           validate my.json and show what would run\n");
  cli.failure_message([](const CLI::App*, const CLI::Error& e) {
    return "velmira: " + sim::escape_controls(e.what()) + "\nRun with --help for more information.\n";
  });
  cli.set_help_flag("-h,--help", "print this help and exit");
  cli.set_version_flag("--version", version_text(), "print the version and the commit built from");
  std::string scenario_file;
  std::string out_dir = "velmira-report";
  std::string seed_text;
  bool realtime = false;
  bool quiet = false;
  bool check = false;
  bool print_default = false;
  cli.add_option("-s,--scenario", scenario_file,
                 "scenario file (JSON); without it the built-in default")
      ->check(CLI::Validator(CLI::ExistingFile).description(""))
      ->type_name("FILE");
  cli.add_option("-o,--out", out_dir,
                 "report folder (created; default: velmira-report; only a new or empty folder or "
                 "an earlier report's)")
      ->check(CLI::Validator(check_folder_name, ""))
      ->type_name("DIR");
  auto* seed_option = cli.add_option("--seed", seed_text,
                                     "seed of the simulated choices (overrides the scenario's)")
                          ->check(CLI::Validator(check_seed, ""))
                          ->type_name("N");
  cli.add_flag("--realtime", realtime, "pace the virtual clock by the wall clock");
  cli.add_flag("--quiet", quiet, "print only the outcome and where the report is");
  cli.add_flag("--check", check, "validate the scenario and print what would run, without running");
  cli.add_flag("--print-default-scenario", print_default,
               "print the built-in default scenario (JSON), a start for a file of your own");
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // The help and the version are written as the rest of the output is, failures and all.
    std::ostringstream text;
    if (cli.exit(e, text) != 0) return kExitBadInput;
    return Terminal(true).write_output(text.str()) ? kExitCompleted : kExitOutputFailed;
  }
  Terminal terminal(quiet);
  if (print_default) {
    const bool written = terminal.write_output(sim::default_scenario_text() + "\n");
    return written ? kExitCompleted : kExitOutputFailed;
  }

  RunOptions options;
  if (*seed_option) options.seed = std::stoull(seed_text);
  options.realtime = realtime;
  Runner* progress_runner = nullptr;  // once the runner exists
  options.on_log_line = [&](const sim::LogEntry& e) {
    terminal.line(e);
    if (progress_runner) terminal.progress(e.at_ms, *progress_runner);
  };
  options.on_second = [&](std::uint64_t now_ms) {
    if (progress_runner) terminal.progress(now_ms, *progress_runner);
  };
  std::string error;
  sim::TemporaryFolder drive;  // outlives the runner
  std::unique_ptr<Runner> runner = set_up(scenario_file, options, drive, error);
  if (!runner) {
    terminal.say(error, true);
    return kExitBadInput;
  }
  for (const std::string& warning : runner->world().warnings()) terminal.say(warning, true);
  if (check) {
    terminal.write_output(describe_run(runner->world()));
    terminal.say("the scenario can be run");
    return terminal.output_error().empty() ? kExitCompleted : kExitOutputFailed;
  }

  sim::ReportFolder report_folder(out_dir);
  if (!report_folder.prepare(error)) {
    terminal.say(error, true);
    return kExitBadInput;
  }
  if (!quiet) {
    terminal.say("scenario " + runner->world().scenario().name + ", seed " +
                 std::to_string(runner->world().seed()));
  }
  // A signal that came during the setup stops the run at its start.
  g_runner.store(runner.get());
  if (g_stop_cause != 0) runner->request_stop();
  progress_runner = runner.get();
  const RunResult result = runner->run();
  g_runner.store(nullptr);
  terminal.clear_progress();

  // The marker lists what was written even when the report is incomplete, so that the next
  // run replaces that too.
  std::string seal_error;
  std::vector<std::string> report_files;
  const bool reported = runner->write_report(report_folder, error, &report_files);
  const bool sealed = report_folder.seal(report_files, seal_error);
  if (reported && !sealed) error = seal_error;
  const bool written = reported && sealed;
  terminal.say(std::string(outcome_text(result.outcome)) + " at virtual " +
               sim::format_virtual_ms(result.end_ms));
  if (!result.failure.empty()) terminal.say("the loop stopped: " + result.failure, true);
  if (written) {
    const auto page = std::filesystem::absolute(report_folder.path()) / "index.html";
    terminal.say("report: " + page.lexically_normal().string());
  } else {
    terminal.say("the report could not be written: " + error, true);
  }
  runner.reset();
  // A signal or a closed pipe that stopped the run first gives its status; a standard output that
  // could not be written, even after the run, makes it no success.
  const bool interrupted = result.outcome == RunResult::Outcome::interrupted;
  if (interrupted && g_stop_cause > 0) return 128 + g_stop_cause;
  if (!terminal.output_error().empty()) return kExitOutputFailed;
  if (interrupted) return 128 + SIGINT;
  if (!written) return kExitReportNotWritten;
  return result.outcome == RunResult::Outcome::completed ? kExitCompleted : kExitTimeLimit;
}

}  // namespace

int main(int argc, char** argv) {
  catch_stop_signals();
  try {
    return run_command(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "velmira: unexpected error: %s\n", sim::escape_controls(e.what()).c_str());
    return kExitUnexpected;
  }
}
