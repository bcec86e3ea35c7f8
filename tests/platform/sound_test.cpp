// WAV playback in virtual time: the record, cut-offs and files that cannot play.
#include "platform/sound.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/text.h"
#include "tests/support/scratch_dir.h"

namespace fs = std::filesystem;

namespace {

// The ANSI paths given to PlaySoundA here are GBK bytes, while this source holds UTF-8 literals,
// so each path is converted first.
std::string gbk(const char* utf8) { return text::utf8_to_gbk(utf8); }

class Sound : public testing::Test {
 protected:
  // The drive root is mapped onto the scratch directory before any path is created. The two files
  // are then written as silent WAVs of 1500 and 800 ms.
  void SetUp() override {
    platform::reset_files();
    platform::reset_clock();
    platform::reset_sound();
    platform::set_drive_root(root_.string());
    ASSERT_TRUE(platform::create_directories(gbk("C:\\Velmira\\语音文件")));
    ASSERT_TRUE(platform::write_file(long_, platform::silent_wav(1500)));
    ASSERT_TRUE(platform::write_file(short_, platform::silent_wav(800)));
  }
  void TearDown() override {
    platform::reset_sound();
    platform::reset_files();
  }

  const ScratchDir scratch_;
  const fs::path root_ = scratch_.path();
  // These paths are relative. The full_path check below shows ".\" resolving under C:\Velmira, the
  // working directory at that point.
  const std::string long_ = gbk(".\\语音文件\\软件启动运行.wav");
  const std::string short_ = gbk(".\\语音文件\\截图.wav");
};

TEST_F(Sound, RecordsEachPlaybackWithItsTimePathAndLength) {
  platform::advance_ms(250);
  EXPECT_EQ(PlaySoundA(long_.c_str(), nullptr, SND_ASYNC | SND_FILENAME), 1);
  EXPECT_EQ(platform::now_ms(), 250u);  // asynchronous: returns at once
  ASSERT_EQ(platform::sound_log().size(), 1u);
  const platform::SoundRecord& r = platform::sound_log()[0];
  EXPECT_EQ(r.start_ms, 250u);
  EXPECT_EQ(r.path, long_);
  EXPECT_EQ(r.full_path, gbk("C:\\Velmira\\语音文件\\软件启动运行.wav"));
  EXPECT_EQ(r.length_ms, 1500u);
  EXPECT_FALSE(r.cut_off());
  EXPECT_EQ(platform::sound_playing(), &r);
  // Playback started at 250 and lasts 1500 ms, so at 1750 nothing is playing.
  platform::advance_ms(1500);
  EXPECT_EQ(platform::sound_playing(), nullptr);
}

// The long sound plays from 0 and is cut at 1000 by the short one. The short one plays 1000 to
// 1800 and ends exactly as the third starts, so it counts as not cut off. The third is cut by the
// stop call.
TEST_F(Sound, ANewSoundCutsOffTheOnePlaying) {
  PlaySoundA(long_.c_str(), nullptr, SND_ASYNC | SND_FILENAME);
  platform::advance_ms(1000);
  PlaySoundA(short_.c_str(), nullptr, SND_ASYNC | SND_FILENAME);
  platform::advance_ms(800);  // the short one has just ended
  PlaySoundA(long_.c_str(), nullptr, SND_ASYNC | SND_FILENAME);

  const auto& log = platform::sound_log();
  ASSERT_EQ(log.size(), 3u);
  EXPECT_TRUE(log[0].cut_off());
  EXPECT_EQ(log[0].end_ms(), 1000u);
  EXPECT_FALSE(log[1].cut_off());
  EXPECT_EQ(log[1].end_ms(), 1800u);
  EXPECT_EQ(platform::sound_playing(), &log[2]);

  PlaySoundA(nullptr, nullptr, 0);  // stop
  EXPECT_TRUE(log[2].cut_off());
  EXPECT_EQ(platform::sound_playing(), nullptr);
}

// A missing file and a file that is not a WAV both return 0 and add no record. The long sound
// keeps playing, uncut.
TEST_F(Sound, FilesThatCannotPlayAreRefusedAndLeaveTheSoundPlaying) {
  PlaySoundA(long_.c_str(), nullptr, SND_ASYNC | SND_FILENAME);
  ASSERT_TRUE(platform::write_file(".\\not-a-wave.wav", "hello"));
  EXPECT_EQ(PlaySoundA(gbk(".\\语音文件\\找到主宝贝.wav").c_str(), nullptr, SND_ASYNC | SND_FILENAME), 0);
  EXPECT_EQ(PlaySoundA(".\\not-a-wave.wav", nullptr, SND_ASYNC | SND_FILENAME), 0);
  ASSERT_EQ(platform::sound_log().size(), 1u);
  EXPECT_FALSE(platform::sound_log()[0].cut_off());
}

// After the working directory moves to C:\Elsewhere, the same relative path points at a folder
// that was never created, so playback fails.
TEST_F(Sound, RelativePathsFollowTheWorkingDirectoryNotTheProgramFolder) {
  ASSERT_TRUE(platform::create_directory("C:\\Elsewhere"));
  platform::set_current_directory("C:\\Elsewhere");
  EXPECT_EQ(PlaySoundA(long_.c_str(), nullptr, SND_ASYNC | SND_FILENAME), 0);
}

// A synchronous call returns only after the sound's 800 ms have passed on the virtual clock.
TEST_F(Sound, SynchronousPlaybackTakesItsLength) {
  EXPECT_EQ(PlaySoundA(short_.c_str(), nullptr, SND_SYNC | SND_FILENAME), 1);
  EXPECT_EQ(platform::now_ms(), 800u);
}

TEST(WavLength, FromTheHeader) {
  // The 12 inserted bytes are the chunk id, a size of 3, the text "abc" and one pad byte. The
  // parser must skip 8 + 3 + 1 bytes to reach the data chunk.
  std::string padded = platform::silent_wav(1000, 8000);  // 16,000 bytes of data
  // A LIST chunk of odd length (padded to even) before the data chunk.
  padded.insert(36, std::string("LIST\x03\0\0\0abc\0", 12));
  std::string cut = platform::silent_wav(1000, 8000);
  // Only 8000 of the 16,000 claimed bytes remain, and the expected 500 ms shows the length is
  // taken from the bytes actually present.
  cut.resize(cut.size() - 8000);  // the header still claims 16,000 bytes
  struct Case {
    std::string name;
    std::string bytes;
    std::optional<std::uint64_t> want;
  } cases[] = {
      {"plain", platform::silent_wav(1480), 1480},
      {"chunk before data", padded, 1000},
      {"data cut short", cut, 500},
      {"not RIFF", "RIFX....WAVE", std::nullopt},
      {"no data chunk", platform::silent_wav(10).substr(0, 36), std::nullopt},
      {"empty", "", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::wav_length_ms(c.bytes), c.want) << c.name;
}

}  // namespace
