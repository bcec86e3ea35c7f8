// The run report: a folder with the run's logs, each chat's transcript with its pictures, the
// canned lines sent, the voice prompts played, and an index.html that shows them in order.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/text.h"
#include "sim/report_folder.h"
#include "sim/report_text.h"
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

// The faults of a scenario, one a line ("pages "*&s=44*": loads never complete"); empty for none.
std::vector<std::string> fault_lines(const FaultSpec& faults);

// The local date and time at a virtual moment, given the start moment.
text::DateTime moment_at(const text::DateTime& start, std::uint64_t ms);

// Writes the report into `folder` (created; files of an earlier report there are replaced), and
// adds to `written` each file it wrote, relative to the folder (and to the folder's marker, when it
// has one). Returns false with a reason when a file cannot be written.
bool write_report(const std::string& folder, World& world, const ReportInput& input,
                  std::string& error, std::vector<std::string>* written = nullptr);
// The same into a prepared folder, wherever it stands now; one removed since is a failure.
bool write_report(const ReportFolder& folder, World& world, const ReportInput& input,
                  std::string& error, std::vector<std::string>* written = nullptr);

}  // namespace sim
