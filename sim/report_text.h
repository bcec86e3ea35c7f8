// Text helpers of the report and the site: line-file escaping, virtual times, HTML escaping.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace sim {

// A text on one line of a line-per-entry file: a backslash becomes "\\", a carriage return
// "\r", a line feed "\n", a tab "\t" and any other control character (C0 or DEL) "\x" and its
// two hex digits ("\x1b", "\x00").
std::string escape_line(std::string_view text);
// A text's control characters as escape_line writes them, its backslashes as they are: a
// message on a terminal that a text's escape sequence must not reach.
std::string escape_controls(std::string_view text);
// A whole page with every control character shown as escape_line shows it, but line feeds and
// tabs (the page's own lines, a note's lines): a typed text may hold any of them, and a raw one
// would make the page ill-formed.
std::string with_controls_shown(std::string_view page);

// "00:05:23.120": virtual time since the desktop started.
std::string format_virtual_ms(std::uint64_t ms);

// Text for HTML content and double-quoted attribute values.
std::string html_escape(std::string_view s);

}  // namespace sim
