// Byte-wise GBK tests and conversions.
#include "platform/text.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <cerrno>

namespace {

// GBK bytes written out, since this test target keeps UTF-8 literals.
const std::string kTaobaoGbk = "\xcc\xd4\xb1\xa6";  // 淘宝
const std::string kQiGbk = "\x81\x5c";             // a character whose second byte is '\'
const std::string kSecondByteUpper = "\x81\x41";   // a character whose second byte is 'A'

// Lowering works byte by byte, not by GBK character. A trail byte 0x41 becomes 0x61, while lead
// bytes of 0x80 and above stay as they are.
TEST(Text, LowerCasingTouchesOnlyAsciiLettersAlsoAsSecondBytes) {
  EXPECT_EQ(text::to_lower("ITEM.TaoBao.COM/Item.HTM"), "item.taobao.com/item.htm");
  EXPECT_EQ(text::to_lower(kTaobaoGbk), kTaobaoGbk);
  EXPECT_EQ(text::to_lower(kSecondByteUpper), "\x81\x61");
  EXPECT_EQ(text::to_lower("\xc0\xda[Z]"), "\xc0\xda[z]");
}

// An empty needle finds nothing, whereas std::string::find would report a match at 0.
TEST(Text, EmptyNeedleIsNeverFound) {
  EXPECT_FALSE(text::contains("abc", ""));
  EXPECT_FALSE(text::contains("", ""));
  EXPECT_EQ(text::find("abc", ""), std::string::npos);
  EXPECT_TRUE(text::contains("abc", "bc"));
  EXPECT_EQ(text::find("abcabc", "bc"), 1u);
  EXPECT_EQ(text::find("abcabc", "bc", 2), 4u);
  EXPECT_TRUE(text::contains_ignore_case("Detail.TMALL.com", "tmall"));
}

// Only ASCII whitespace is trimmed. The two-byte GBK full-width blank 0xA1 0xA1 stays.
TEST(Text, TrimWhitespaceKeepsInnerBlanks) {
  EXPECT_EQ(text::trim_whitespace(" \t a b\r\n"), "a b");
  EXPECT_EQ(text::trim_whitespace(" \n "), "");
  EXPECT_EQ(text::trim_whitespace("\xa1\xa1x"), "\xa1\xa1x");  // a full-width blank stays
}

// Matches are replaced left to right without overlap, so "aaa" with "aa" gives "ba". Inserted text
// is not searched again, so "a" to "aa" terminates. An empty "from" leaves the string as it was.
TEST(Text, ReplaceAll) {
  struct Case {
    const char* s;
    const char* from;
    const char* to;
    bool ignore_case;
    const char* want;
  } cases[] = {
      {"a-b-c", "-", "+", false, "a+b+c"},
      {"aaa", "aa", "b", false, "ba"},
      {"xAbyab", "ab", "_", false, "xAby_"},
      {"xAbyab", "ab", "_", true, "x_y_"},
      {"abc", "", "z", false, "abc"},
      {"aXa", "a", "aa", false, "aaXaa"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(text::replace_all(c.s, c.from, c.to, c.ignore_case), c.want) << c.s;
  }
}

// A character GBK cannot hold becomes one '?', even the four-byte emoji. A lead byte cut off at
// the end also becomes '?'.
TEST(Text, ConversionsRoundTripAndReplaceWhatGbkLacks) {
  EXPECT_EQ(text::utf8_to_gbk("淘宝"), kTaobaoGbk);
  EXPECT_EQ(text::gbk_to_utf8(kTaobaoGbk), "淘宝");
  EXPECT_EQ(text::gbk_to_utf8(kQiGbk), "乗");
  EXPECT_EQ(text::utf8_to_gbk("A😀B"), "A?B");
  EXPECT_EQ(text::utf8_to_gbk("€"), "\x80");
  // A lone lead byte at the end of GBK text.
  EXPECT_EQ(text::gbk_to_utf8("ab\xcc"), "ab?");
  EXPECT_EQ(text::utf8_to_gbk(""), "");
}

// Straight iconv, each character it cannot carry over written as '?': what the conversions
// must give, byte for byte. bad_length tells how many bytes one bad character spans.
std::string ReferenceIconv(const char* to, const char* from, std::string_view src,
                           std::size_t (*bad_length)(const char*, std::size_t)) {
  iconv_t cd = iconv_open(to, from);
  std::string out;
  char* in = const_cast<char*>(src.data());
  std::size_t left = src.size();
  while (left > 0) {
    char buf[256];
    char* o = buf;
    std::size_t o_left = sizeof buf;
    const std::size_t r = iconv(cd, &in, &left, &o, &o_left);
    out.append(buf, static_cast<std::size_t>(o - buf));
    if (r == static_cast<std::size_t>(-1) && errno != E2BIG) {
      const std::size_t n = bad_length(in, left);
      in += n;
      left -= n;
      out.push_back('?');
    }
  }
  iconv_close(cd);
  return out;
}

// The lead byte gives the expected length, capped at what is left, and the count stops at the
// first byte that is not of the form 10xxxxxx. For "x\xE9abc", 0xE9 expects 3 but 'a' is not a
// continuation byte, so only 0xE9 is dropped and "abc" is kept.
std::size_t BadUtf8Length(const char* p, std::size_t left) {
  const auto b = static_cast<unsigned char>(*p);
  std::size_t n = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
  n = std::min(n, left);
  for (std::size_t i = 1; i < n; ++i) {
    if ((static_cast<unsigned char>(p[i]) & 0xC0) != 0x80) return i;
  }
  return n;
}

// Two bytes are skipped only when the pair is in the lead and trail ranges tested here. Otherwise
// only the first byte goes and the next is read again. For example, "\xcc\x20" skips 1 byte and
// keeps the space.
std::size_t BadGbkLength(const char* p, std::size_t left) {
  const auto b = static_cast<unsigned char>(p[0]);
  const auto t = left >= 2 ? static_cast<unsigned char>(p[1]) : 0;
  return b >= 0x81 && b <= 0xFE && t >= 0x40 && t != 0x7F && t != 0xFF ? 2 : 1;
}

// The surrogate range is not checked here, so callers skip D800 to DFFF themselves.
std::string Utf8Of(char32_t c) {
  std::string s;
  if (c < 0x80) {
    s += static_cast<char>(c);
  } else if (c < 0x800) {
    s += static_cast<char>(0xC0 | (c >> 6));
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    s += static_cast<char>(0xE0 | (c >> 12));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    s += static_cast<char>(0xF0 | (c >> 18));
    s += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  }
  return s;
}

// Each pair sits between 'a' and 'b', so a bad code that swallowed or altered its neighbours would
// show up. All 128 × 256 pairs are compared, but only the first five mismatches are reported.
TEST(Text, GbkTableGivesWhatIconvGivesForEveryDoubleByteCode) {
  int mismatches = 0;
  for (int lead = 0x80; lead <= 0xFF; ++lead) {
    for (int trail = 0x00; trail <= 0xFF; ++trail) {
      const std::string gbk = std::string("a") + static_cast<char>(lead) + static_cast<char>(trail) + "b";
      const std::string want = ReferenceIconv("UTF-8", "GBK", gbk, BadGbkLength);
      if (text::gbk_to_utf8(gbk) != want && ++mismatches <= 5)
        ADD_FAILURE() << std::hex << "GBK " << lead << " " << trail;
    }
  }
  EXPECT_EQ(mismatches, 0);
}

TEST(Text, GbkTableGivesWhatIconvGivesForEveryCharacterAndQuestionMarksForTheOthers) {
  int mismatches = 0, lacking = 0;
  // The range covers the BMP plus 64 code points past 0x10000, so four-byte sequences are
  // exercised too. Surrogates are skipped because they have no well-formed UTF-8 form.
  for (char32_t c = 1; c < 0x10000 + 64; ++c) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    const std::string utf8 = "a" + Utf8Of(c) + "b";
    const std::string want = ReferenceIconv("GBK", "UTF-8", utf8, BadUtf8Length);
    if (want == "a?b") ++lacking;
    if (text::utf8_to_gbk(utf8) != want && ++mismatches <= 5) ADD_FAILURE() << std::hex << "U+" << static_cast<std::uint32_t>(c);
  }
  EXPECT_EQ(mismatches, 0);
  EXPECT_GT(lacking, 30000);  // the '?' path was taken, not only the table's hits
}

TEST(Text, ConversionsOfIllFormedInputFollowIconv) {
  const char* const utf8_cases[] = {
      "x\xE9" "abc", "\xC0\x80z", "\xED\xA0\x80z", "ab\xE6\xB7", "\xFF\xFE", "\xF4\x90\x80\x80z",
      "\xE6\xB7\xD8\xE5\xAE\x9D\x80" "end"};
  for (const char* s : utf8_cases)
    EXPECT_EQ(text::utf8_to_gbk(s), ReferenceIconv("GBK", "UTF-8", s, BadUtf8Length)) << s;
  const char* const gbk_cases[] = {"ab\xcc", "\xcc\x20\xcc\xd4", "\x80\xff\xfe", "\x81\x7f\x81\x30x"};
  for (const char* s : gbk_cases)
    EXPECT_EQ(text::gbk_to_utf8(s), ReferenceIconv("UTF-8", "GBK", s, BadGbkLength)) << s;
}

// Each case fixes how many U+FFFD an ill-formed run becomes. is_valid_utf8 must be true exactly
// when to_valid_utf8 changes nothing, and its output must always be valid.
TEST(Text, IllFormedUtf8BecomesReplacementCharacters) {
  struct Case {
    const char* in;
    const char* want;
  } cases[] = {
      {"plain 淘宝", "plain 淘宝"},
      {"x\xE9y", "x\uFFFDy"},                // a lead byte without its continuation
      {"\xE6\xB7", "\uFFFD"},               // a truncated sequence: one replacement
      {"\xC0\x80", "\uFFFD\uFFFD"},        // overlong: neither byte can start or continue
      {"\xED\xA0\x80", "\uFFFD\uFFFD\uFFFD"},  // a surrogate
      {"\xF4\x90\x80\x80", "\uFFFD\uFFFD\uFFFD\uFFFD"},  // past U+10FFFF
      {"a\x80\xBF" "b", "a\uFFFD\uFFFDb"},    // stray continuation bytes
      {"😀\xF0\x9F\x98", "😀\uFFFD"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(text::to_valid_utf8(c.in), c.want) << c.in;
    EXPECT_EQ(text::is_valid_utf8(c.in), std::string(c.in) == c.want) << c.in;
    EXPECT_TRUE(text::is_valid_utf8(text::to_valid_utf8(c.in)));
  }
}

// The milliseconds are dropped, and every field below the year is zero-padded to two digits.
TEST(Text, DateTimeFormatOfTheLogs) {
  EXPECT_EQ(text::format_date_time({2014, 5, 1, 8, 30, 0, 0}), "2014-05-01 08:30:00");
  EXPECT_EQ(text::format_date_time({2026, 12, 17, 23, 59, 9, 999}), "2026-12-17 23:59:09");
}

}  // namespace
