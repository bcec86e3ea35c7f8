// Reading a report's files in tests: a host file's bytes, and the parts of index.html.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

// The bytes of a host file; empty when it cannot be read.
inline std::string read_host(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// How many times `part` occurs in `text` (overlaps counted).
inline std::size_t count_of(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// The part of a report's index.html under the heading with that id, up to the next heading.
inline std::string report_section(const std::string& html, const std::string& id) {
  const std::size_t from = html.find("<h2 id=\"" + id + "\">");
  if (from == std::string::npos) return "";
  return html.substr(from, html.find("<h2 ", from + 1) - from);
}
