// The settings-file path and one-value reads and writes.
#include <gtest/gtest.h>

#include "common/TasbinCommLib.h"
#include "platform/files.h"
#include "tests/support/fresh_desktop.h"

namespace {

TEST(IniFileName, ReplacesTheLastFourCharactersOfThePath) {
  struct Case {
    const char* exe;
    const char* ini;
  } cases[] = {
      {"C:\\a\\tool.exe", "C:\\a\\tool.Ini"},
      {"C:\\a\\run.bin", "C:\\a\\run.Ini"},
      {"C:\\a\\tool", "C:\\a\\.Ini"},
      {"C:\\a\\ab", "C:\\.Ini"},
      {"C:\\", ".Ini"},
      {"", ".Ini"},
  };
  for (const auto& c : cases) EXPECT_EQ(IniFileNameFor(c.exe), c.ini) << c.exe;
}

class SettingsFile : public FreshDesktop {};

TEST_F(SettingsFile, ModuleStartNamesTheFileAfterTheExecutable) {
  platform::set_module_file_name("C:\\Velmira\\Velmira.exe");
  TasbinCommLib_Initialize();
  EXPECT_EQ(gIniFileName, "C:\\Velmira\\Velmira.Ini");
  EXPECT_TRUE(gCaptureLock.initialized);
  EXPECT_FALSE(platform::file_exists(gIniFileName));  // nothing is created at start-up
  TasbinCommLib_Finalize();
  EXPECT_EQ(gIniFileName, "");
  EXPECT_FALSE(gCaptureLock.initialized);
}

TEST_F(SettingsFile, ReadOfAMissingFileIsEmptyAndCreatesNothing) {
  const std::string file = "C:\\Velmira\\none.Ini";
  EXPECT_EQ(ReadIniString(file, "RunTime", "店名"), "");
  EXPECT_FALSE(platform::file_exists(file));
}

TEST_F(SettingsFile, WriteCreatesFileSectionAndKeyAndReadsBack) {
  const std::string file = "C:\\Velmira\\Velmira.Ini";
  EXPECT_TRUE(WriteIniString(file, "RunTime", "店名", "暮云裁衣坊"));
  EXPECT_EQ(ReadIniString(file, "runtime", "店名"), "暮云裁衣坊");
  EXPECT_TRUE(WriteIniString(file, "RunTime", "店名", "是"));
  EXPECT_EQ(ReadIniString(file, "RunTime", "店名"), "是");
  EXPECT_EQ(ReadIniString(file, "RunTime", "其它"), "");
}

TEST_F(SettingsFile, ReadCutsLongValuesToTheBuffer) {
  const std::string file = "C:\\Velmira\\Velmira.Ini";
  WriteIniString(file, "RunTime", "k", std::string(3000, 'x'));
  EXPECT_EQ(ReadIniString(file, "RunTime", "k"), std::string(2047, 'x'));
}

TEST_F(SettingsFile, RefusedWriteRaisesWithTheFileName) {
  const std::string file = "C:\\Velmira\\Velmira.Ini";
  WriteIniString(file, "RunTime", "k", "1");
  platform::set_read_only(file, true);
  try {
    WriteIniString(file, "RunTime", "k", "2");
    FAIL() << "the refused write went unnoticed";
  } catch (const std::exception& e) {
    EXPECT_EQ(std::string(e.what()), "Unable to write to " + file);
  }
  EXPECT_EQ(ReadIniString(file, "RunTime", "k"), "1");
}

}  // namespace
