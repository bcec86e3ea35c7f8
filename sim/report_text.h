// Text helpers of the report and the site: line-file escaping, virtual times, HTML escaping.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace sim {

// A text on one line of a line-per-entry file: a backslash becomes "\\", a carriage return
// "\r" and a line feed "\n".
std::string escape_line(std::string_view text);

// "00:05:23.120": virtual time since the desktop started.
std::string format_virtual_ms(std::uint64_t ms);

// Text for HTML content and double-quoted attribute values.
std::string html_escape(std::string_view s);

}  // namespace sim
