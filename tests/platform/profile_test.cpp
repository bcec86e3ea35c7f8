// Private-profile reads and writes, and the INI-file class over them.
#include "platform/profile.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>

#include "platform/files.h"
#include "platform/text.h"
#include "tests/support/fresh_desktop.h"

namespace fs = std::filesystem;

namespace {

std::string gbk(const char* utf8) { return text::utf8_to_gbk(utf8); }

const char kIni[] = "C:\\Velmira\\Velmira.Ini";

class Profile : public FreshDesktop {
 protected:
  static std::string read(const std::string& section, const std::string& key,
                          const char* fallback = "") {
    char buffer[2048];
    const std::uint32_t n =
        GetPrivateProfileStringA(section.c_str(), key.c_str(), fallback, buffer, sizeof buffer, kIni);
    EXPECT_EQ(n, std::strlen(buffer));
    return buffer;
  }
  static std::string file() { return platform::read_file(kIni).value_or("<missing>"); }
};

TEST_F(Profile, ReadsWithWindowsNameAndValueRules) {
  ASSERT_TRUE(platform::write_file(kIni,
                                   "; a comment line\r\n"
                                   "[RunTime]\r\n"
                                   "  Key1 =  value one  \r\n"
                                   "key2=\"quoted\"\r\n"
                                   "key3='half\r\n"
                                   "Empty=\r\n"
                                   "\tKey4\t=a=b\n"
                                   "[ Other ]\r"
                                   "key1=other"));
  struct Case {
    const char* section;
    const char* key;
    const char* fallback;
    const char* want;
  } cases[] = {
      {"runtime", "KEY1", "d", "value one"},
      {" RunTime ", " key1\t", "d", "value one"},
      {"RunTime", "key2", "d", "quoted"},
      {"RunTime", "key3", "d", "'half"},
      {"RunTime", "Empty", "d", ""},
      {"RunTime", "key4", "d", "a=b"},
      {"other", "Key1", "d", "other"},       // lone CR and a last line without a line end
      {"RunTime", "missing", "def  ", "def"},  // trailing blanks of the default go
      {"Missing", "key1", "  d", "  d"},
      {"Other", "key2", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(read(c.section, c.key, c.fallback), c.want) << c.section << "/" << c.key;
  }
}

TEST_F(Profile, ValueIsCutToTheBufferWithoutSplittingACharacter) {
  const std::string long_value(3000, 'x');
  ASSERT_TRUE(WritePrivateProfileStringA("RunTime", "k", long_value.c_str(), kIni));
  EXPECT_EQ(TIniFile(kIni).ReadString("RunTime", "k", ""), std::string(2047, 'x'));

  const std::string split = std::string(2046, 'x') + gbk("中");
  ASSERT_TRUE(WritePrivateProfileStringA("RunTime", "k", split.c_str(), kIni));
  EXPECT_EQ(TIniFile(kIni).ReadString("RunTime", "k", ""), std::string(2046, 'x'));

  char small[4];
  EXPECT_EQ(GetPrivateProfileStringA("RunTime", "none", "abcdef", small, sizeof small, kIni), 3u);
  EXPECT_STREQ(small, "abc");
}

TEST_F(Profile, ReadOfAMissingFileCreatesNothing) {
  EXPECT_EQ(read("RunTime", "k", "d"), "d");
  EXPECT_EQ(TIniFile("C:\\Nowhere\\x.Ini").ReadString("RunTime", "k", ""), "");
  EXPECT_FALSE(platform::file_exists(kIni));
  EXPECT_FALSE(platform::directory_exists("C:\\Nowhere"));
}

TEST_F(Profile, WriteCreatesFileSectionAndKey) {
  ASSERT_EQ(WritePrivateProfileStringA("RunTime", "a", "1", kIni), 1);
  ASSERT_EQ(WritePrivateProfileStringA("RunTime", "b", "2", kIni), 1);
  ASSERT_EQ(WritePrivateProfileStringA("Chat", "c", "3", kIni), 1);
  ASSERT_EQ(WritePrivateProfileStringA("runtime", "A", "one", kIni), 1);
  EXPECT_EQ(file(), "[RunTime]\r\na=one\r\nb=2\r\n[Chat]\r\nc=3\r\n");
}

TEST_F(Profile, WriteKeepsEveryOtherLineByteForByte) {
  const std::string original =
      "; settings\r\n"
      "[RunTime]\r\n"
      "  Alpha  =  1  \r\n"
      "beta=2\n"
      "; trailing comment of the section\r\n"
      "\r\n"
      "[Other]   ; note\r\n"
      "x = y";  // no line end at the end of the file
  ASSERT_TRUE(platform::write_file(kIni, original));

  ASSERT_EQ(WritePrivateProfileStringA("runtime", "ALPHA", "9", kIni), 1);
  ASSERT_EQ(WritePrivateProfileStringA("RunTime", "gamma", "3", kIni), 1);
  ASSERT_EQ(WritePrivateProfileStringA("other", "z", "4", kIni), 1);
  ASSERT_EQ(WritePrivateProfileStringA("New", "k", "v", kIni), 1);
  EXPECT_EQ(file(),
            "; settings\r\n"
            "[RunTime]\r\n"
            "Alpha=9\r\n"  // the key keeps its spelling; the line is rewritten
            "beta=2\n"
            "; trailing comment of the section\r\n"
            "gamma=3\r\n"
            "\r\n"
            "[Other]   ; note\r\n"
            "x = y\r\n"
            "z=4\r\n"
            "[New]\r\n"
            "k=v\r\n");
}

TEST_F(Profile, RefusedWriteReturnsFalseAndLeavesTheFile) {
  ASSERT_TRUE(platform::write_file(kIni, "[RunTime]\r\na=1\r\n"));
  platform::set_read_only(kIni, true);
  EXPECT_EQ(WritePrivateProfileStringA("RunTime", "a", "2", kIni), 0);
  EXPECT_EQ(file(), "[RunTime]\r\na=1\r\n");

  TIniFile ini(kIni);
  try {
    ini.WriteString("RunTime", "a", "2");
    FAIL() << "no error raised";
  } catch (const EIniFileException& e) {
    EXPECT_STREQ(e.what(), "Unable to write to C:\\Velmira\\Velmira.Ini");
  }
  EXPECT_EQ(ini.ReadString("RunTime", "a", ""), "1");

  // A read-only folder refuses to create the file at all.
  platform::set_read_only("C:\\Locked", true);
  ASSERT_TRUE(platform::create_directory("C:\\Other"));
  EXPECT_EQ(WritePrivateProfileStringA("RunTime", "a", "1", "C:\\Locked\\x.Ini"), 0);
  platform::set_read_only("C:\\Other", true);
  EXPECT_EQ(WritePrivateProfileStringA("RunTime", "a", "1", "C:\\Other\\x.Ini"), 0);
  EXPECT_FALSE(platform::file_exists("C:\\Other\\x.Ini"));
}

TEST_F(Profile, GbkSectionKeyAndValueRoundTrip) {
  // "誡" ends in the byte ']' and "乗" in '\': neither may end a name early.
  const std::string section = gbk("运行誡"), key = gbk("浏览器类型乗"), value = gbk("是 [否]");
  TIniFile ini(kIni);
  ini.WriteString(section, key, value);
  ini.WriteString(section, gbk("店名"), gbk("淘宝店"));
  EXPECT_EQ(file(), "[" + section + "]\r\n" + key + "=" + value + "\r\n" + gbk("店名") + "=" +
                        gbk("淘宝店") + "\r\n");
  EXPECT_EQ(ini.ReadString(section, key, ""), value);
  EXPECT_EQ(ini.ReadSection(section), (std::vector<std::string>{key, gbk("店名")}));
}

TEST_F(Profile, SectionListsAndDeletion) {
  TIniFile ini(kIni);
  ini.WriteString("A", "k1", "1");
  ini.WriteString("A", "k2", "2");
  ini.WriteString("B", "k3", "3");
  EXPECT_TRUE(ini.SectionExists("a"));
  EXPECT_TRUE(ini.ValueExists("A", "K2"));
  EXPECT_FALSE(ini.ValueExists("B", "k1"));

  char names[64];
  EXPECT_EQ(GetPrivateProfileStringA(nullptr, nullptr, nullptr, names, sizeof names, kIni), 4u);
  EXPECT_EQ(std::string(names, 5), std::string("A\0B\0\0", 5));

  ini.DeleteKey("a", "K1");
  ini.EraseSection("b");
  EXPECT_EQ(file(), "[A]\r\nk2=2\r\n");
  EXPECT_FALSE(ini.SectionExists("B"));
}

TEST_F(Profile, KeyLineWithoutEqualsReadsAsAnEmptyValue) {
  ASSERT_TRUE(platform::write_file(kIni, "[RunTime]\r\nbare\r\n  \r\n"));
  EXPECT_EQ(read("RunTime", "bare", "d"), "");
  TIniFile ini(kIni);
  EXPECT_EQ(ini.ReadSection("RunTime"), std::vector<std::string>{"bare"});
  ini.WriteString("RunTime", "bare", "1");
  EXPECT_EQ(file(), "[RunTime]\r\nbare=1\r\n  \r\n");
}

TEST_F(Profile, EveryWrittenNameIsFoundAgainOrRefused) {
  // A name ending in a lone lead byte hides its closing bracket as a second byte; it is found
  // by the line's last bracket, so a second write changes the one section it wrote first.
  const std::string lone_lead = "Run\x81";
  ASSERT_TRUE(WritePrivateProfileStringA(lone_lead.c_str(), "k", "1", kIni));
  ASSERT_TRUE(WritePrivateProfileStringA(lone_lead.c_str(), "k", "2", kIni));
  EXPECT_EQ(file(), "[" + lone_lead + "]\r\nk=2\r\n");
  EXPECT_EQ(read(lone_lead, "k"), "2");

  // Names that no reader could find again are refused and write nothing.
  struct Case {
    const char* what;
    const char* section;
    const char* key;
  } refused[] = {
      {"a bracket in a section name", "a]b", "k"},
      {"a line break in a section name", "a\r\nb", "k"},
      {"an equals sign in a key", "S", "a=b"},
      {"a key that reads as a section", "S", "[k"},
      {"a line break in a key", "S", "a\nb"},
  };
  for (const Case& c : refused) {
    EXPECT_EQ(WritePrivateProfileStringA(c.section, c.key, "v", kIni), 0) << c.what;
  }
  EXPECT_EQ(file(), "[" + lone_lead + "]\r\nk=2\r\n");
}

}  // namespace
