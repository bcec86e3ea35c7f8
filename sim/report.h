// The run report: a folder with the run's logs, each chat's transcript with its pictures, the
// canned lines sent, the voice prompts played, and an index.html that shows them in order.
#pragma once

#include <cstdint>
#include <string>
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
  std::string outcome;                   // "completed", "time limit reached", ...
  std::uint64_t end_ms = 0;
};

// "00:05:23.120": virtual time since the desktop started.
std::string format_virtual_ms(std::uint64_t ms);
// The local date and time at a virtual moment, given the start moment.
text::DateTime moment_at(const text::DateTime& start, std::uint64_t ms);

// Writes the report into `folder` (created; files of an earlier report there are replaced).
// Returns false with a reason when a file cannot be written.
bool write_report(const std::string& folder, World& world, const ReportInput& input,
                  std::string& error);

}  // namespace sim
