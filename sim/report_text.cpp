// Text helpers of the report and the site.
#include "sim/report_text.h"

#include <cstdio>

namespace sim {

namespace {

// A control character (C0 or DEL) as the line files show it: "\r", "\n", "\t" or "\x1b"; false
// for any other character, which the caller writes as it is.
bool append_escaped_control(std::string& out, char c) {
  const auto byte = static_cast<unsigned char>(c);
  if (byte >= 0x20 && byte != 0x7f) return false;
  switch (c) {
    case '\r':
      out += "\\r";
      break;
    case '\n':
      out += "\\n";
      break;
    case '\t':
      out += "\\t";
      break;
    default: {
      static const char* const kHex = "0123456789abcdef";
      out += "\\x";
      out += kHex[byte >> 4];
      out += kHex[byte & 15];
    }
  }
  return true;
}

}  // namespace

std::string escape_line(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    if (c == '\\') {
      out += "\\\\";
    } else if (!append_escaped_control(out, c)) {
      out += c;
    }
  }
  return out;
}

std::string escape_controls(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    if (!append_escaped_control(out, c)) out += c;
  }
  return out;
}

std::string with_controls_shown(std::string_view page) {
  std::string out;
  out.reserve(page.size());
  for (const char c : page) {
    if (c == '\n' || c == '\t' || !append_escaped_control(out, c)) out += c;
  }
  return out;
}

std::string format_virtual_ms(std::uint64_t ms) {
  char buf[40];
  std::snprintf(
      buf, sizeof buf, "%02llu:%02llu:%02llu.%03llu", static_cast<unsigned long long>(ms / 3600000),
      static_cast<unsigned long long>(ms / 60000 % 60),
      static_cast<unsigned long long>(ms / 1000 % 60), static_cast<unsigned long long>(ms % 1000));
  return buf;
}

std::string html_escape(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (char c : s) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out.push_back(c);
    }
  }
  return out;
}

}  // namespace sim
