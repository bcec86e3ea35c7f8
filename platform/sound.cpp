// WAV playback in virtual time: one sound at a time, each recorded with its length.
#include "platform/sound.h"

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/little_endian.h"

namespace platform {
namespace {

std::vector<SoundRecord>& log_records() {
  static std::vector<SoundRecord> records;
  return records;
}

// Ends the sound that is still audible now, if any.
void stop_playing() {
  auto& records = log_records();
  if (records.empty()) return;
  SoundRecord& last = records.back();
  const std::uint64_t now = now_ms();
  // Only the newest record can still be audible, since each new sound stops the one before it. A
  // record that already ended on its own, or was cut off, is left unchanged.
  if (!last.stopped_ms && now < last.start_ms + last.length_ms) last.stopped_ms = now;
}

}  // namespace

const std::vector<SoundRecord>& sound_log() { return log_records(); }

const SoundRecord* sound_playing() {
  const auto& records = log_records();
  if (records.empty()) return nullptr;
  const SoundRecord& last = records.back();
  return now_ms() < last.end_ms() ? &last : nullptr;
}

void reset_sound() { log_records().clear(); }

std::optional<std::uint64_t> wav_length_ms(std::string_view bytes) {
  if (bytes.size() < 12 || bytes.substr(0, 4) != "RIFF" || bytes.substr(8, 4) != "WAVE") {
    return std::nullopt;
  }
  std::uint32_t byte_rate = 0;
  std::size_t at = 12;
  // Walks the chunk headers (id, then a 32-bit size). A data chunk met before any fmt chunk gives
  // nullopt, since byte_rate is still 0. For 44100 data bytes at byte rate 44100, the result is
  // 1000 ms.
  while (at + 8 <= bytes.size()) {
    const std::string_view id = bytes.substr(at, 4);
    const std::uint64_t claimed = le::get32(bytes, at + 4);
    const std::size_t body = at + 8;
    const std::uint64_t present = std::min<std::uint64_t>(claimed, bytes.size() - body);
    // The byte rate sits eight bytes into the fmt body, after the format, channel count and sample
    // rate.
    if (id == "fmt " && present >= 16) byte_rate = le::get32(bytes, body + 8);
    if (id == "data") {
      if (byte_rate == 0) return std::nullopt;
      return present * 1000 / byte_rate;
    }
    at = body + claimed + (claimed & 1);  // chunks are padded to even lengths
  }
  return std::nullopt;
}

std::string silent_wav(std::uint64_t length_ms, std::uint32_t sample_rate) {
  const std::uint32_t byte_rate = sample_rate * 2;
  // Two bytes per 16-bit mono sample: 500 ms at 22050 Hz is 11025 samples, or 22050 data bytes,
  // which wav_length_ms reads back as 500 ms. The RIFF size of 36 + data covers everything after
  // that field.
  const auto data = static_cast<std::uint32_t>(length_ms * sample_rate / 1000 * 2);
  std::string out = "RIFF";
  le::put32(out, 36 + data);
  out += "WAVEfmt ";
  le::put32(out, 16);
  le::put16(out, 1);  // PCM
  le::put16(out, 1);  // mono
  le::put32(out, sample_rate);
  le::put32(out, byte_rate);
  le::put16(out, 2);   // block align
  le::put16(out, 16);  // bits per sample
  out += "data";
  le::put32(out, data);
  out.append(data, '\0');
  return out;
}

}  // namespace platform

int PlaySoundA(const char* sound, void*, std::uint32_t flags) {
  if (sound == nullptr || (flags & SND_PURGE)) {
    platform::stop_playing();
    return 1;
  }
  const auto bytes = platform::read_file(sound);
  if (!bytes) return 0;
  const auto length = platform::wav_length_ms(*bytes);
  if (!length) return 0;
  // The previous sound is stopped only once the new file proves to be a WAV, and before the push,
  // so its stopped_ms equals the new start.
  platform::stop_playing();
  platform::log_records().push_back(
      {platform::now_ms(), sound, platform::full_path_name(sound), *length, std::nullopt});
  // A synchronous play advances the clock by the whole length, so sound_playing is null once the
  // call returns.
  if (!(flags & SND_ASYNC)) platform::advance_ms(*length);
  return 1;
}
