// WAV playback in virtual time: one sound at a time, each recorded with its length.
#include "platform/sound.h"

#include "platform/clock.h"
#include "platform/files.h"

namespace platform {
namespace {

std::vector<SoundRecord>& log_records() {
  static std::vector<SoundRecord> records;
  return records;
}

std::uint32_t le32(std::string_view b, std::size_t at) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}

void put16(std::string& out, std::uint32_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>((v >> 8) & 0xFF);
}

void put32(std::string& out, std::uint32_t v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}

// Ends the sound that is still audible now, if any.
void stop_playing() {
  auto& records = log_records();
  if (records.empty()) return;
  SoundRecord& last = records.back();
  const std::uint64_t now = now_ms();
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
  while (at + 8 <= bytes.size()) {
    const std::string_view id = bytes.substr(at, 4);
    const std::uint64_t claimed = le32(bytes, at + 4);
    const std::size_t body = at + 8;
    const std::uint64_t present = std::min<std::uint64_t>(claimed, bytes.size() - body);
    if (id == "fmt " && present >= 16) byte_rate = le32(bytes, body + 8);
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
  const auto data = static_cast<std::uint32_t>(length_ms * sample_rate / 1000 * 2);
  std::string out = "RIFF";
  put32(out, 36 + data);
  out += "WAVEfmt ";
  put32(out, 16);
  put16(out, 1);  // PCM
  put16(out, 1);  // mono
  put32(out, sample_rate);
  put32(out, byte_rate);
  put16(out, 2);   // block align
  put16(out, 16);  // bits per sample
  out += "data";
  put32(out, data);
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
  platform::stop_playing();
  platform::log_records().push_back(
      {platform::now_ms(), sound, platform::full_path_name(sound), *length, std::nullopt});
  if (!(flags & SND_ASYNC)) platform::advance_ms(*length);
  return 1;
}
