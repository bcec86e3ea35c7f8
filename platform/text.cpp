// GBK text helpers and the iconv-based conversions.
#include "platform/text.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>
#include <vector>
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
  void run(std::string_view src, SkipBad skip_bad, std::string& out) {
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
  }

  // Converts one whole character; false when iconv cannot.
  bool one(std::string_view src, std::string& out) {
    char* in = const_cast<char*>(src.data());
    std::size_t in_left = src.size();
    char buf[16];
    char* o = buf;
    std::size_t o_left = sizeof buf;
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd_, &in, &in_left, &o, &o_left) == static_cast<std::size_t>(-1) || in_left != 0) return false;
    out.assign(buf, static_cast<std::size_t>(o - buf));
    return true;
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

Converter& from_gbk() {
  static Converter conv("UTF-8", "GBK");
  return conv;
}

Converter& to_gbk() {
  static Converter conv("GBK", "UTF-8");
  return conv;
}

// Index of the first byte at or after i that is not ASCII (s.size() when none), eight at a time.
std::size_t ascii_run_end(std::string_view s, std::size_t i) {
  const char* p = s.data();
  const std::size_t n = s.size();
  while (i + 8 <= n) {
    std::uint64_t w;
    std::memcpy(&w, p + i, 8);
    if (w & 0x8080808080808080ull) break;
    i += 8;
  }
  while (i < n && static_cast<unsigned char>(p[i]) < 0x80) ++i;
  return i;
}

// The length of the well-formed UTF-8 sequence at s[i] and its code point; 0 when ill-formed.
inline __attribute__((always_inline)) std::size_t utf8_sequence_at(std::string_view s, std::size_t i,
                                                                   char32_t& cp) {
  const auto b = static_cast<unsigned char>(s[i]);
  // The common case first: a three-byte character of the CJK ranges (no surrogates, no overlong).
  if (b >= 0xE1 && b <= 0xEC && i + 2 < s.size()) {
    const auto t1 = static_cast<unsigned char>(s[i + 1]), t2 = static_cast<unsigned char>(s[i + 2]);
    if ((t1 & 0xC0) == 0x80 && (t2 & 0xC0) == 0x80) {
      cp = static_cast<char32_t>((b & 0x0F) << 12 | (t1 & 0x3F) << 6 | (t2 & 0x3F));
      return 3;
    }
  }
  std::size_t len;
  unsigned lower = 0x80, upper = 0xBF;
  if (b < 0x80) {
    cp = b;
    return 1;
  } else if (b >= 0xC2 && b <= 0xDF) {
    len = 2;
    cp = b & 0x1F;
  } else if (b >= 0xE0 && b <= 0xEF) {
    len = 3;
    cp = b & 0x0F;
    if (b == 0xE0) lower = 0xA0;
    if (b == 0xED) upper = 0x9F;  // no surrogates
  } else if (b >= 0xF0 && b <= 0xF4) {
    len = 4;
    cp = b & 0x07;
    if (b == 0xF0) lower = 0x90;
    if (b == 0xF4) upper = 0x8F;
  } else {
    return 0;
  }
  if (i + len > s.size()) return 0;
  for (std::size_t k = 1; k < len; ++k) {
    const auto t = static_cast<unsigned char>(s[i + k]);
    if (t < lower || t > upper) return 0;
    lower = 0x80;
    upper = 0xBF;
    cp = (cp << 6) | (t & 0x3F);
  }
  return len;
}

// iconv's answer for each character, asked once per character and kept.
class GbkTable {
 public:
  // A GBK double-byte code: its UTF-8 bytes (up to 3, low byte first) and their count in the
  // top byte; kFallback when iconv does not take the pair.
  std::uint32_t decode(unsigned char lead, unsigned char trail) {
    std::uint32_t& cell = from_gbk_[(lead - 0x81u) * 192u + (trail - 0x40u)];
    if (cell == 0) {
      const char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
      std::string utf8;
      cell = kFallback;
      if (from_gbk().one(std::string_view(pair, 2), utf8) && !utf8.empty() && utf8.size() <= 3) {
        cell = static_cast<std::uint32_t>(utf8.size()) << 24;
        for (std::size_t k = 0; k < utf8.size(); ++k)
          cell |= static_cast<std::uint32_t>(static_cast<unsigned char>(utf8[k])) << (8 * k);
      }
    }
    return cell;
  }

  // A character of the Basic Multilingual Plane: its GBK code (one byte when below 0x100), or
  // kLacks when GBK has no such character.
  std::uint16_t encode(char32_t cp, std::string_view utf8) {
    std::uint16_t& cell = to_gbk_[cp];
    if (cell == 0) {
      std::string gbk;
      cell = kLacks;
      if (to_gbk().one(utf8, gbk)) {
        if (gbk.size() == 1) {
          cell = static_cast<unsigned char>(gbk[0]);
        } else if (gbk.size() == 2) {
          cell = static_cast<std::uint16_t>(static_cast<unsigned char>(gbk[0]) << 8 |
                                            static_cast<unsigned char>(gbk[1]));
        }
      }
    }
    return cell;
  }

  static constexpr std::uint32_t kFallback = 0xFFFFFFFFu;
  static constexpr std::uint16_t kLacks = 0xFFFF;  // no GBK code ends in 0xFF

 private:
  std::vector<std::uint32_t> from_gbk_ = std::vector<std::uint32_t>(126 * 192, 0);
  std::vector<std::uint16_t> to_gbk_ = std::vector<std::uint16_t>(0x10000, 0);
};

GbkTable& gbk_table() {
  static GbkTable table;
  return table;
}

}  // namespace

std::string gbk_to_utf8(std::string_view gbk) {
  std::string out;
  out.reserve(gbk.size() + gbk.size() / 2);
  GbkTable& table = gbk_table();
  std::size_t i = 0;
  for (;;) {
    const std::size_t run = ascii_run_end(gbk, i);
    out.append(gbk.data() + i, run - i);
    i = run;
    if (i == gbk.size()) return out;
    const auto lead = static_cast<unsigned char>(gbk[i]);
    const auto trail = i + 1 < gbk.size() ? static_cast<unsigned char>(gbk[i + 1]) : 0u;
    const std::uint32_t cell = lead >= 0x81 && lead <= 0xFE && trail >= 0x40 ? table.decode(lead, trail)
                                                                              : GbkTable::kFallback;
    if (cell == GbkTable::kFallback) break;  // a byte iconv does not take as a pair: its path
    for (std::uint32_t k = 0, n = cell >> 24; k < n; ++k) out.push_back(static_cast<char>(cell >> (8 * k)));
    i += 2;
  }
  // The rest goes through iconv, which decides how much each bad byte sequence spans.
  from_gbk().run(gbk.substr(i), gbk_character_length, out);
  return out;
}

std::string utf8_to_gbk(std::string_view utf8) {
  // A character never takes more bytes in GBK than in UTF-8: the text is written in place into
  // room for the whole input and cut to size at the end.
  std::string out(utf8.size(), '\0');
  char* w = out.data();
  GbkTable& table = gbk_table();
  std::size_t i = 0;
  for (;;) {
    const std::size_t run = ascii_run_end(utf8, i);
    if (run > i) std::memcpy(w, utf8.data() + i, run - i);
    w += run - i;
    i = run;
    if (i == utf8.size()) {
      out.resize(static_cast<std::size_t>(w - out.data()));
      return out;
    }
    char32_t cp = 0;
    const std::size_t len = utf8_sequence_at(utf8, i, cp);
    if (len == 0) break;  // ill-formed: iconv's path decides what one bad character spans
    if (cp > 0xFFFF) {
      *w++ = '?';  // GBK has nothing beyond the Basic Multilingual Plane
    } else {
      const std::uint16_t code = table.encode(cp, utf8.substr(i, len));
      if (code == GbkTable::kLacks) {
        *w++ = '?';
      } else if (code < 0x100) {
        *w++ = static_cast<char>(code);
      } else {
        *w++ = static_cast<char>(code >> 8);
        *w++ = static_cast<char>(code & 0xFF);
      }
    }
    i += len;
  }
  out.resize(static_cast<std::size_t>(w - out.data()));
  to_gbk().run(utf8.substr(i), utf8_sequence_length, out);
  return out;
}

bool is_valid_utf8(std::string_view s) {
  std::size_t i = 0;
  for (;;) {
    i = ascii_run_end(s, i);
    if (i == s.size()) return true;
    char32_t cp;
    const std::size_t len = utf8_sequence_at(s, i, cp);
    if (len == 0) return false;
    i += len;
  }
}

std::string to_valid_utf8(std::string_view s) {
  std::string out;
  out.reserve(s.size() + 8);
  std::size_t i = 0;
  for (;;) {
    const std::size_t run = ascii_run_end(s, i);
    out.append(s.data() + i, run - i);
    i = run;
    if (i == s.size()) return out;
    char32_t cp;
    const std::size_t len = utf8_sequence_at(s, i, cp);
    if (len > 0) {
      out.append(s.data() + i, len);
      i += len;
      continue;
    }
    // One replacement for the lead byte and the continuation bytes that could still follow it.
    const auto b = static_cast<unsigned char>(s[i]);
    std::size_t need = b >= 0xC2 && b <= 0xDF ? 1 : b >= 0xE0 && b <= 0xEF ? 2 : b >= 0xF0 && b <= 0xF4 ? 3 : 0;
    unsigned lower = b == 0xE0 ? 0xA0 : b == 0xF0 ? 0x90 : 0x80;
    unsigned upper = b == 0xED ? 0x9F : b == 0xF4 ? 0x8F : 0xBF;
    ++i;
    while (need > 0 && i < s.size()) {
      const auto t = static_cast<unsigned char>(s[i]);
      if (t < lower || t > upper) break;
      lower = 0x80;
      upper = 0xBF;
      ++i;
      --need;
    }
    out.append("\xEF\xBF\xBD");
  }
}

std::string format_date_time(const DateTime& t) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour,
                t.minute, t.second);
  return buf;
}

}  // namespace text
