// GBK text helpers and the iconv-based conversions.
#include "platform/text.h"

#include <iconv.h>

#include <cerrno>
#include <cstdio>
#include <stdexcept>

namespace text {

std::string to_lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + ('a' - 'A'));
  }
  return out;
}

std::size_t find(std::string_view hay, std::string_view needle, std::size_t from) {
  if (needle.empty() || from > hay.size()) return std::string_view::npos;
  return hay.find(needle, from);
}

bool contains(std::string_view hay, std::string_view needle) {
  return find(hay, needle) != std::string_view::npos;
}

bool contains_ignore_case(std::string_view hay, std::string_view needle) {
  return contains(to_lower(hay), to_lower(needle));
}

std::string_view trim_whitespace(std::string_view s) {
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

std::string replace_all(std::string_view s, std::string_view from, std::string_view to,
                        bool ignore_case) {
  if (from.empty()) return std::string(s);
  const std::string folded_hay = ignore_case ? to_lower(s) : std::string();
  const std::string folded_from = ignore_case ? to_lower(from) : std::string();
  const std::string_view hay = ignore_case ? std::string_view(folded_hay) : s;
  const std::string_view pat = ignore_case ? std::string_view(folded_from) : from;
  std::string out;
  out.reserve(s.size());
  std::size_t pos = 0;
  for (;;) {
    const std::size_t hit = hay.find(pat, pos);
    if (hit == std::string_view::npos) break;
    out.append(s.substr(pos, hit - pos));
    out.append(to);
    pos = hit + from.size();
  }
  out.append(s.substr(pos));
  return out;
}

namespace {

// One iconv descriptor per direction, opened on first use. The program has one GUI thread.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {
    if (cd_ == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv_open failed");
  }
  ~Converter() { iconv_close(cd_); }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // Converts, turning each unconvertible or invalid source character into '?'.
  // skip_bad(in, left) tells how many source bytes one bad character occupies.
  template <typename SkipBad>
  std::string run(std::string_view src, SkipBad skip_bad) {
    std::string out;
    out.reserve(src.size() * 3 / 2 + 8);
    char* in = const_cast<char*>(src.data());
    std::size_t in_left = src.size();
    char buf[4096];
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    while (in_left > 0) {
      char* o = buf;
      std::size_t o_left = sizeof buf;
      const std::size_t r = iconv(cd_, &in, &in_left, &o, &o_left);
      out.append(buf, static_cast<std::size_t>(o - buf));
      if (r != static_cast<std::size_t>(-1)) continue;
      if (errno == E2BIG) continue;
      // EILSEQ or EINVAL: one character that cannot be carried over.
      const std::size_t n = skip_bad(in, in_left);
      in += n;
      in_left -= n;
      out.push_back('?');
    }
    return out;
  }

 private:
  iconv_t cd_;
};

std::size_t utf8_sequence_length(const char* p, std::size_t left) {
  const auto b = static_cast<unsigned char>(*p);
  std::size_t n = 1;
  if (b >= 0xF0) n = 4;
  else if (b >= 0xE0) n = 3;
  else if (b >= 0xC0) n = 2;
  if (n > left) n = left;
  // Stop early at a byte that cannot continue the sequence.
  for (std::size_t i = 1; i < n; ++i) {
    if ((static_cast<unsigned char>(p[i]) & 0xC0) != 0x80) return i;
  }
  return n;
}

std::size_t gbk_character_length(const char* p, std::size_t left) {
  const auto b = static_cast<unsigned char>(*p);
  if (b >= 0x81 && b <= 0xFE && left >= 2) {
    const auto t = static_cast<unsigned char>(p[1]);
    if (t >= 0x40 && t != 0x7F && t != 0xFF) return 2;
  }
  return 1;
}

}  // namespace

std::string gbk_to_utf8(std::string_view gbk) {
  static Converter conv("UTF-8", "GBK");
  return conv.run(gbk, gbk_character_length);
}

std::string utf8_to_gbk(std::string_view utf8) {
  static Converter conv("GBK", "UTF-8");
  return conv.run(utf8, utf8_sequence_length);
}

std::string format_date_time(const DateTime& t) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour,
                t.minute, t.second);
  return buf;
}

}  // namespace text
