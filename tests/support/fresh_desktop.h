// A fresh simulated desktop with its C: drive in a temporary host folder, for each test.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/desktop.h"
#include "platform/files.h"

class FreshDesktop : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = ::testing::TempDir() + "velmira-drive-XXXXXX";
    drive_root_ = mkdtemp(pattern.data());
    platform::reset_desktop();
    platform::set_drive_root(drive_root_.string());
    ASSERT_TRUE(platform::create_directories("C:\\Velmira"));
  }
  void TearDown() override {
    platform::reset_files();
    std::filesystem::remove_all(drive_root_);
  }

  std::filesystem::path drive_root_;
};
