// A fresh simulated desktop with its C: drive in a temporary host folder, for each test.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/desktop.h"
#include "platform/files.h"
#include "tests/support/scratch_dir.h"

class FreshDesktop : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::reset_desktop();
    platform::set_drive_root(drive_root_.string());
    ASSERT_TRUE(platform::create_directories("C:\\Velmira"));
  }
  void TearDown() override {
    platform::reset_files();
  }

  const ScratchDir scratch_;
  const std::filesystem::path drive_root_ = scratch_.path();
};
