// Byte-wise GBK tests and conversions.
#include "platform/text.h"

#include <gtest/gtest.h>

namespace {

// GBK bytes written out, since this test target keeps UTF-8 literals.
const std::string kTaobaoGbk = "\xcc\xd4\xb1\xa6";  // 淘宝
const std::string kQiGbk = "\x81\x5c";             // a character whose second byte is '\'
const std::string kSecondByteUpper = "\x81\x41";   // a character whose second byte is 'A'

TEST(Text, LowerCasingTouchesOnlyAsciiLettersAlsoAsSecondBytes) {
  EXPECT_EQ(text::to_lower("ITEM.TaoBao.COM/Item.HTM"), "item.taobao.com/item.htm");
  EXPECT_EQ(text::to_lower(kTaobaoGbk), kTaobaoGbk);
  EXPECT_EQ(text::to_lower(kSecondByteUpper), "\x81\x61");
  EXPECT_EQ(text::to_lower("\xc0\xda[Z]"), "\xc0\xda[z]");
}

TEST(Text, EmptyNeedleIsNeverFound) {
  EXPECT_FALSE(text::contains("abc", ""));
  EXPECT_FALSE(text::contains("", ""));
  EXPECT_EQ(text::find("abc", ""), std::string::npos);
  EXPECT_TRUE(text::contains("abc", "bc"));
  EXPECT_EQ(text::find("abcabc", "bc"), 1u);
  EXPECT_EQ(text::find("abcabc", "bc", 2), 4u);
  EXPECT_TRUE(text::contains_ignore_case("Detail.TMALL.com", "tmall"));
}

TEST(Text, TrimWhitespaceKeepsInnerBlanks) {
  EXPECT_EQ(text::trim_whitespace(" \t a b\r\n"), "a b");
  EXPECT_EQ(text::trim_whitespace(" \n "), "");
  EXPECT_EQ(text::trim_whitespace("\xa1\xa1x"), "\xa1\xa1x");  // a full-width blank stays
}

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

TEST(Text, DateTimeFormatOfTheLogs) {
  EXPECT_EQ(text::format_date_time({2014, 5, 1, 8, 30, 0, 0}), "2014-05-01 08:30:00");
  EXPECT_EQ(text::format_date_time({2026, 12, 17, 23, 59, 9, 999}), "2026-12-17 23:59:09");
}

}  // namespace
