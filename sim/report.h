// The run report: a folder with the run's logs, each chat's transcript with its pictures, the
// canned lines sent, the voice prompts played, and an index.html that shows them in order.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/text.h"
#include "sim/world.h"

namespace sim {

struct LogEntry {
  std::uint64_t at_ms = 0;
  std::string text;  // UTF-8
};

struct ReportInput {
  std::vector<LogEntry> run_log;         // the console's run log, as it grew
  std::vector<LogEntry> screenshot_log;  // the console's screenshot log
  // How the run ended, as its badge shows it: "completed", "time limit", "user closed the
  // console" or "interrupted" (another text shows as it is).
  std::string outcome;
  std::string outcome_note;  // more about the end, or empty
  std::uint64_t end_ms = 0;
  // The console's settings when the run started (label and value, UTF-8) and when that was.
  std::vector<std::pair<std::string, std::string>> settings;
  std::string settings_when;  // "at the fresh start at 00:00:03.000"
  int screenshot_requests = 0;  // requests the console accepted
  int canned_lines = -1;        // lines the canned chat had to send; -1: it never started
  std::string last_page;        // what the browser window showed at the end; empty: nothing
  // Starts of run-log lines that begin with "!!!" and yet tell of no problem.
  std::vector<std::string> routine_alarm_lines;
};

// A text on one line of a line-per-entry file: a backslash becomes "\\", a carriage return
// "\r", a line feed "\n", a tab "\t" and any other control character (C0 or DEL) "\x" and its
// two hex digits ("\x1b", "\x00").
std::string escape_line(std::string_view text);
// A text's control characters as escape_line writes them, its backslashes as they are: a
// message on a terminal that a text's escape sequence must not reach.
std::string escape_controls(std::string_view text);

// The faults of a scenario, one a line ("pages "*&s=44*": loads never complete"); empty for none.
std::vector<std::string> fault_lines(const FaultSpec& faults);

// "00:05:23.120": virtual time since the desktop started.
std::string format_virtual_ms(std::uint64_t ms);
// The local date and time at a virtual moment, given the start moment.
text::DateTime moment_at(const text::DateTime& start, std::uint64_t ms);

// Writes the report into `folder` (created; files of an earlier report there are replaced).
// Returns false with a reason when a file cannot be written.
bool write_report(const std::string& folder, World& world, const ReportInput& input,
                  std::string& error);

}  // namespace sim
