// Blank removal and the name=value splitter.
#include <gtest/gtest.h>

#include "common/TasbinCommLib.h"

namespace {

TEST(RemoveSpaces, RemovesEveryBlankButKeepsOtherCharacters) {
  struct Case {
    std::string in, want;
  } cases[] = {
      {"  12 34 ", "1234"},
      {"   ", ""},
      {"\t", ""},
      {"", ""},
      {"\ta b\t", "\tab\t"},
      {"淘 宝　店", "淘宝　店"},  // the full-width blank stays
      {"\r\n x", "\r\nx"},
  };
  for (const auto& c : cases) EXPECT_EQ(RemoveSpaces(c.in), c.want) << c.in;
}

TEST(SplitString, AppendsPiecesAfterWhatTheListHolds) {
  struct Case {
    std::string text, sep;
    std::vector<std::string> want;
  } cases[] = {
      {"a,,b,", ",", {"old", "a", "", "b"}},
      {",a", ",", {"old", "", "a"}},
      {"", ",", {"old"}},
      {"a--b", "--", {"old", "a", "b"}},
      {"a,b", "", {"old", "a,b"}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> list{"old"};
    EXPECT_TRUE(SplitString(list, c.text, c.sep));
    EXPECT_EQ(list, c.want) << c.text;
  }
}

TEST(GetKeyValue, FindsTheFirstItemByNameIgnoringCase) {
  EXPECT_EQ(GetKeyValue("a=1;b=2", "B", ";"), "2");
  EXPECT_EQ(GetKeyValue("a=1;b=2", "x", ";"), "");
  EXPECT_EQ(GetKeyValue("k=a=b", "k", ";"), "a=b");
  EXPECT_EQ(GetKeyValue("k;k=2;k=3", "k", ";"), "2");
  EXPECT_EQ(GetKeyValue(" k=1", "k", ";"), "");  // names are not trimmed
  EXPECT_EQ(GetKeyValue("k=", "K", ";"), "");
}

}  // namespace
