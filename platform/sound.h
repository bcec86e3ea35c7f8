// Sound: WAV playback in virtual time, with a record of every sound played.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// One playback. A sound ends at start_ms + length_ms unless a later one cut it off.
struct SoundRecord {
  std::uint64_t start_ms = 0;
  std::string path;       // GBK, as the program passed it
  std::string full_path;  // GBK, the normalized Windows path
  std::uint64_t length_ms = 0;                // from the WAV header: data bytes / byte rate
  std::optional<std::uint64_t> stopped_ms;    // when a later sound or a stop cut it off

  std::uint64_t end_ms() const { return stopped_ms ? *stopped_ms : start_ms + length_ms; }
  bool cut_off() const { return stopped_ms.has_value(); }
};

// Every playback so far, oldest first.
const std::vector<SoundRecord>& sound_log();
// The record of the sound audible at the current virtual moment, or null.
const SoundRecord* sound_playing();
// Forgets the log (tests and scenarios start from a quiet desktop).
void reset_sound();

// The length in milliseconds of a PCM WAV file's contents, or nullopt when the bytes are not
// a RIFF WAVE with a format and a data chunk. A data chunk that claims more bytes than the
// file holds counts only the bytes present.
std::optional<std::uint64_t> wav_length_ms(std::string_view bytes);
// A silent 16-bit mono PCM WAV of the given length (for scenarios and tests).
std::string silent_wav(std::uint64_t length_ms, std::uint32_t sample_rate = 22050);

}  // namespace platform

// Windows spellings.
constexpr std::uint32_t SND_SYNC = 0x0000;
constexpr std::uint32_t SND_ASYNC = 0x0001;
constexpr std::uint32_t SND_NODEFAULT = 0x0002;
constexpr std::uint32_t SND_PURGE = 0x0040;
constexpr std::uint32_t SND_FILENAME = 0x00020000;

// Plays a WAV file (SND_FILENAME; a GBK Windows path, relative ones against the working
// directory). A new sound cuts off the one still playing; SND_ASYNC returns at once, without
// it the call advances the clock by the sound's length. A null sound stops what plays.
// Returns 0 (FALSE) and records nothing when the file is missing or is not a WAV file, and
// then leaves a sound that is playing alone.
int PlaySoundA(const char* sound, void* module, std::uint32_t flags);
