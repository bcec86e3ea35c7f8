// Drive C: on a host folder: normalization, case-insensitive resolution, refusals.
#include "platform/files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/text.h"
#include "tests/support/scratch_dir.h"

namespace fs = std::filesystem;

namespace {

std::string gbk(const char* utf8) { return text::utf8_to_gbk(utf8); }

std::string host_bytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class Files : public testing::Test {
 protected:
  void SetUp() override {
    platform::reset_files();
    platform::set_drive_root(root_.string());
  }
  void TearDown() override {
    platform::reset_files();
  }
  const ScratchDir scratch_;
  const fs::path root_ = scratch_.path();
};

TEST_F(Files, FullPathNames) {
  struct Case {
    std::string path;
    std::string want;
  } cases[] = {
      {"C:\\Velmira\\Velmira.Ini", "C:\\Velmira\\Velmira.Ini"},
      {"c:/a//b/", "C:\\a\\b"},
      {"x.txt", "C:\\Velmira\\x.txt"},
      {"C:x.txt", "C:\\Velmira\\x.txt"},
      {gbk(".\\语音文件\\截图.wav"), gbk("C:\\Velmira\\语音文件\\截图.wav")},
      {"\\a\\b", "C:\\a\\b"},
      {"C:\\a\\.\\b\\..\\c", "C:\\a\\c"},
      {"..\\..\\..\\x", "C:\\x"},
      {"C:\\..\\etc\\passwd", "C:\\etc\\passwd"},
      // The second byte of this character is '\': it must not split the name.
      {gbk("C:\\乗\\a"), gbk("C:\\乗\\a")},
      {"D:\\tools\\tool.exe", ""},
      {"\\\\server\\share\\x", ""},
      {"C:\\a:b", ""},
      {"C:\\a?", ""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::full_path_name(c.path), c.want) << c.path;
  EXPECT_EQ(platform::host_path(gbk("C:\\乗\\a")), root_.string() + "/乗/a");
}

TEST_F(Files, ResolvesEachComponentRegardlessOfCaseAndKeepsTheCaseOfNewNames) {
  fs::create_directories(root_ / "Velmira" / "Sub");
  std::ofstream(root_ / "Velmira" / "Sub" / "File.TXT") << "old";

  EXPECT_TRUE(platform::file_exists("c:\\VELMIRA\\sub\\file.txt"));
  EXPECT_TRUE(platform::directory_exists("C:\\velmira\\SUB"));
  EXPECT_EQ(platform::read_file(".\\SUB\\FILE.txt"), "old");

  // Writing through another spelling replaces the existing file rather than adding one.
  EXPECT_TRUE(platform::write_file("C:\\VELMIRA\\SUB\\FILE.TXT", "new"));
  EXPECT_EQ(host_bytes(root_ / "Velmira" / "Sub" / "File.TXT"), "new");
  EXPECT_EQ(std::distance(fs::directory_iterator(root_ / "Velmira" / "Sub"), {}), 1);

  EXPECT_TRUE(platform::write_file("c:\\velmira\\sub\\NewName.Txt", "x"));
  EXPECT_TRUE(fs::exists(root_ / "Velmira" / "Sub" / "NewName.Txt"));
}

TEST_F(Files, GbkNamesBecomeUtf8HostNames) {
  ASSERT_TRUE(platform::create_directories(gbk(".\\语音文件")));
  ASSERT_TRUE(platform::write_file(gbk(".\\语音文件\\软件启动运行.wav"), "RIFF"));
  EXPECT_TRUE(fs::exists(root_ / "Velmira" / "语音文件" / "软件启动运行.wav"));
  EXPECT_TRUE(platform::file_exists(gbk("C:\\Velmira\\语音文件\\软件启动运行.wav")));
}

TEST_F(Files, DotDotNeverLeavesTheDrive) {
  ASSERT_TRUE(platform::write_file("C:\\..\\..\\escape.txt", "x"));
  EXPECT_TRUE(fs::exists(root_ / "escape.txt"));
  EXPECT_FALSE(fs::exists(root_.parent_path() / "escape.txt"));
}

TEST_F(Files, WritesThatCannotHappen) {
  EXPECT_FALSE(platform::write_file("C:\\Missing\\x.txt", "x"));  // no folder is created
  EXPECT_FALSE(fs::exists(root_ / "Missing"));
  ASSERT_TRUE(platform::create_directory("C:\\Velmira"));
  EXPECT_FALSE(platform::create_directory("C:\\velmira"));  // exists already
  EXPECT_FALSE(platform::write_file("C:\\Velmira", "x"));    // names a folder
  EXPECT_FALSE(platform::write_file("D:\\x.txt", "x"));
  EXPECT_EQ(platform::read_file("C:\\Velmira"), std::nullopt);
  EXPECT_EQ(platform::read_file("C:\\Velmira\\none"), std::nullopt);
  EXPECT_FALSE(platform::delete_file("C:\\Velmira\\none"));
  EXPECT_FALSE(platform::delete_file("C:\\Velmira"));

  platform::set_drive_root("");  // no drive at all
  EXPECT_FALSE(platform::write_file("C:\\x.txt", "x"));
  EXPECT_FALSE(platform::directory_exists("C:\\"));
}

TEST_F(Files, ReadOnlyFileAndFolderRefuseWritesAndDeletion) {
  ASSERT_TRUE(platform::create_directories("C:\\Velmira\\Sub"));
  ASSERT_TRUE(platform::write_file("C:\\Velmira\\a.ini", "keep"));

  platform::set_read_only("c:\\VELMIRA\\A.INI", true);
  EXPECT_FALSE(platform::write_file("C:\\Velmira\\a.ini", "lost"));
  EXPECT_FALSE(platform::delete_file("C:\\Velmira\\a.ini"));
  EXPECT_EQ(platform::read_file("C:\\Velmira\\a.ini"), "keep");
  EXPECT_EQ(GetFileAttributesA("C:\\Velmira\\a.ini"), FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY);
  EXPECT_TRUE(platform::write_file("C:\\Velmira\\b.ini", "fine"));

  platform::set_read_only("C:\\Velmira", true);
  EXPECT_FALSE(platform::write_file("C:\\Velmira\\new.txt", "x"));
  EXPECT_FALSE(platform::write_file("C:\\Velmira\\Sub\\deep.txt", "x"));
  EXPECT_FALSE(platform::create_directory("C:\\Velmira\\Other"));
  EXPECT_FALSE(fs::exists(root_ / "Velmira" / "new.txt"));

  platform::set_read_only("C:\\Velmira", false);
  platform::set_read_only("C:\\Velmira\\a.ini", false);
  EXPECT_TRUE(platform::write_file("C:\\Velmira\\a.ini", "changed"));
  EXPECT_TRUE(platform::delete_file("C:\\Velmira\\a.ini"));
  EXPECT_EQ(GetFileAttributesA("C:\\Velmira\\a.ini"), INVALID_FILE_ATTRIBUTES);
}

TEST_F(Files, ModulePathAndWorkingDirectory) {
  char buffer[64];
  EXPECT_EQ(GetModuleFileNameA(nullptr, buffer, sizeof buffer), 22u);
  EXPECT_STREQ(buffer, "C:\\Velmira\\Velmira.exe");
  // Too small a buffer: cut to size-1, the result is the size.
  EXPECT_EQ(GetModuleFileNameA(nullptr, buffer, 8), 8u);
  EXPECT_STREQ(buffer, "C:\\Velm");
  platform::set_module_file_name("c:/a/tool");
  EXPECT_EQ(platform::module_file_name(), "C:\\a\\tool");
  platform::set_module_file_name("D:\\tools\\tool.exe");
  EXPECT_EQ(platform::module_file_name(), "D:\\tools\\tool.exe");

  EXPECT_EQ(GetCurrentDirectoryA(sizeof buffer, buffer), 10u);
  EXPECT_STREQ(buffer, "C:\\Velmira");
  EXPECT_EQ(GetCurrentDirectoryA(5, buffer), 11u);  // the size needed

  // The working directory must exist to be changed, and relative paths follow it.
  EXPECT_EQ(SetCurrentDirectoryA("C:\\Work"), 0);
  ASSERT_TRUE(platform::create_directory("C:\\Work"));
  EXPECT_EQ(SetCurrentDirectoryA("c:\\work\\"), 1);
  EXPECT_EQ(platform::current_directory(), "C:\\work");
  EXPECT_EQ(platform::full_path_name(".\\x"), "C:\\work\\x");
  ASSERT_TRUE(platform::write_file(".\\x", "1"));
  EXPECT_TRUE(fs::exists(root_ / "Work" / "x"));
}

}  // namespace
