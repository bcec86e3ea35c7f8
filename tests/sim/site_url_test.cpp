// Address parsing, query keys and address patterns of the site.
#include "sim/site_url.h"

#include <gtest/gtest.h>

#include "platform/text.h"
#include "sim/report_text.h"
#include "sim/site.h"

namespace {

// Each case lists the parts the parser must produce. The first two show the scheme and host
// lowered while path and query keep their case, and an explicit :443 port left out of the host.
// The third shows a bare host getting the path "/".
TEST(SiteUrl, ParsesAddressesTheControlHandsOver) {
  struct Case {
    const char* address;
    const char* scheme;
    const char* host;
    const char* path;
    const char* query;
    const char* fragment;
  };
  const Case cases[] = {
      {"http://S.TaoBao.COM/search?q=a&s=44#x", "http", "s.taobao.com", "/search", "q=a&s=44", "x"},
      {"HTTPS://item.taobao.com:443/item.htm?id=1", "https", "item.taobao.com", "/item.htm", "id=1", ""},
      {"http://www.taobao.com", "http", "www.taobao.com", "/", "", ""},
      {"about:blank", "about", "", "blank", "", ""},
  };
  for (const Case& c : cases) {
    const auto url = sim::parse_url(c.address);
    // ASSERT_TRUE ends the whole test at the first address that fails to parse, because the checks
    // below dereference url.
    ASSERT_TRUE(url) << c.address;
    EXPECT_EQ(url->scheme, c.scheme) << c.address;
    EXPECT_EQ(url->host, c.host) << c.address;
    EXPECT_EQ(url->path, c.path) << c.address;
    EXPECT_EQ(url->query, c.query) << c.address;
    EXPECT_EQ(url->fragment, c.fragment) << c.address;
  }
  // Text with no scheme separator, and a scheme followed by an empty host, both give no value.
  EXPECT_FALSE(sim::parse_url("no scheme here"));
  EXPECT_FALSE(sim::parse_url("http:///path"));
}

TEST(SiteUrl, QueryKeysDecodeAndTheLastOccurrenceWins) {
  // "+" decodes to a space, "s" occurs twice and the later 88 is kept, a key with no "=" gives an
  // empty value, and a malformed escape like "%zz" is kept as written rather than failing the
  // whole query.
  const auto p = sim::parse_query("q=%E8%BF%9E+%E8%A1%A3&s=44&tab=all&bcoffset=-4&s=88&flag&bad=%zz");
  EXPECT_EQ(sim::query_value(p, "q"), "连 衣");
  EXPECT_EQ(sim::query_value(p, "s"), "88");
  EXPECT_EQ(sim::query_value(p, "bcoffset"), "-4");
  EXPECT_EQ(sim::query_value(p, "flag"), "");
  EXPECT_EQ(sim::query_value(p, "bad"), "%zz");
  EXPECT_FALSE(sim::query_value(p, "missing"));
  // Encoding then decoding, with the second argument false, must return the original text,
  // including the reserved characters & and =.
  EXPECT_EQ(sim::percent_decode(sim::percent_encode("连衣裙 a&b=c"), false), "连衣裙 a&b=c");
  EXPECT_EQ(sim::html_escape("<a href=\"x&y\">"), "&lt;a href=&quot;x&amp;y&quot;&gt;");
  EXPECT_TRUE(text::is_valid_utf8("淘宝"));
  EXPECT_FALSE(text::is_valid_utf8("\xcc\xd4\xb1\xa6"));  // the same in GBK
  EXPECT_FALSE(text::is_valid_utf8("\xe6\xb7"));          // cut off
}

TEST(SiteUrl, AddressPatterns) {
  struct Case {
    const char* pattern;
    const char* address;
    bool matches;
  };
  // Without a trailing "*" the pattern must cover the whole address, so a longer id or a different
  // path does not match. A lone "*" matches any run of characters, even the empty address. The
  // first case matches although the address's host differs only in letter case.
  const Case cases[] = {
      {"http://s.taobao.com/search*", "http://S.TAOBAO.com/search?q=a", true},
      {"*item.htm?id=41000012345", "http://item.taobao.com/item.htm?id=41000012345", true},
      {"*item.htm?id=41000012345", "http://item.taobao.com/item.htm?id=410000123456", false},
      {"*s=88*", "http://s.taobao.com/search?q=a&s=88&tab=all", true},
      {"*", "", true},
      {"http://www.taobao.com/", "http://www.taobao.com/index.htm", false},
      {"*a*b*c", "xxaxxbxxbxxc", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sim::address_matches(c.pattern, c.address), c.matches) << c.pattern << " ~ " << c.address;
  }
}

}  // namespace
