// Clipboard state: one owner at a time, formats replaced by each put, every put recorded.
#include "platform/clipboard.h"

#include <bit>
#include <cstring>

#include "platform/clock.h"
#include "platform/queue.h"

namespace platform {
namespace {

bool g_open = false;
HWND g_open_by = 0;
bool g_open_fails = false;
int g_open_failures = 0;
std::optional<std::string> g_text;
// Shared so a paste reads the picture without copying it.
std::shared_ptr<const Bitmap> g_bitmap;
std::vector<ClipboardRecord> g_records;
DWORD g_sequence = 0;

}  // namespace

const std::vector<ClipboardRecord>& clipboard_records() { return g_records; }
std::optional<std::string> clipboard_text() { return g_text; }
std::optional<Bitmap> clipboard_bitmap() {
  if (!g_bitmap) return std::nullopt;
  return *g_bitmap;
}
std::shared_ptr<const Bitmap> clipboard_bitmap_shared() { return g_bitmap; }
void set_clipboard_open_fails(bool fails) { g_open_fails = fails; }
int clipboard_open_failures() { return g_open_failures; }
bool clipboard_is_open() { return g_open; }

bool system_put_clipboard_bitmap(Bitmap bitmap) {
  if (!OpenClipboard(0)) return false;
  EmptyClipboard();
  SetClipboardBitmap(std::move(bitmap));
  CloseClipboard();
  return true;
}

std::uint64_t bitmap_checksum(const Bitmap& bitmap) {
  // FNV-1a over size and pixels, two pixels (colour only) to a 64-bit word, in four interleaved
  // lanes (word i feeds lane i % 4) so the multiplications overlap instead of waiting on one
  // another; the lanes are mixed in at the end. Used only to tell pictures apart.
  constexpr std::uint64_t kPrime = 1099511628211ull;
  constexpr std::uint64_t kBasis = 1469598103934665603ull;
  constexpr std::uint64_t kColours = 0x00FFFFFF00FFFFFFull;
  auto mix = [](std::uint64_t h, std::uint64_t v) { return (h ^ v) * kPrime; };
  // A product's high half never reaches its low half: the halves are swapped after each step,
  // or the low half of a lane would depend on the first pixel of each pair only.
  auto mix_pair = [](std::uint64_t h, std::uint64_t v) { return std::rotl((h ^ v) * kPrime, 32); };
  std::uint64_t h = kBasis;
  h = mix(h, static_cast<std::uint64_t>(bitmap.width()));
  h = mix(h, static_cast<std::uint64_t>(bitmap.height()));
  // Four named lanes, so that they stay in registers.
  std::uint64_t lane0 = kBasis, lane1 = kBasis + 1, lane2 = kBasis + 2, lane3 = kBasis + 3;
  const std::vector<std::uint32_t>& pixels = bitmap.pixels();
  const std::uint32_t* p = pixels.data();
  const std::size_t n = pixels.size(), whole = n - n % 8;
  auto pair = [p](std::size_t i) {
    std::uint64_t two;
    std::memcpy(&two, p + i, sizeof two);
    return two & kColours;
  };
  for (std::size_t i = 0; i < whole; i += 8) {
    lane0 = mix_pair(lane0, pair(i));
    lane1 = mix_pair(lane1, pair(i + 2));
    lane2 = mix_pair(lane2, pair(i + 4));
    lane3 = mix_pair(lane3, pair(i + 6));
  }
  std::uint64_t lane[4] = {lane0, lane1, lane2, lane3};
  for (std::size_t i = whole; i < n; ++i) lane[i % 4] = mix(lane[i % 4], p[i] & 0x00FFFFFFu);
  for (const std::uint64_t l : lane) h = mix(h, l);
  return h;
}

void reset_clipboard() {
  g_open = false;
  g_open_by = 0;
  g_open_fails = false;
  g_open_failures = 0;
  g_text.reset();
  g_bitmap.reset();
  g_records.clear();
  g_sequence = 0;
}

}  // namespace platform

BOOL OpenClipboard(HWND owner) {
  using namespace platform;
  if (g_open_fails || (g_open && g_open_by != owner)) {
    ++g_open_failures;
    trace_note("OpenClipboard failed");
    return FALSE;
  }
  g_open = true;
  g_open_by = owner;
  return TRUE;
}

BOOL CloseClipboard() {
  if (!platform::g_open) return FALSE;
  platform::g_open = false;
  platform::g_open_by = 0;
  return TRUE;
}

BOOL EmptyClipboard() {
  if (!platform::g_open) return FALSE;
  ++platform::g_sequence;
  platform::g_text.reset();
  platform::g_bitmap.reset();
  return TRUE;
}

BOOL SetClipboardText(const std::string& gbk) {
  using namespace platform;
  if (!g_open) return FALSE;
  g_text = gbk;
  ++g_sequence;
  g_records.push_back({now_ms(), ClipboardRecord::Kind::kText, gbk, 0, 0, 0});
  return TRUE;
}

BOOL SetClipboardBitmap(const platform::Bitmap& bitmap) {
  return SetClipboardBitmap(platform::Bitmap(bitmap));
}

BOOL SetClipboardBitmap(platform::Bitmap&& bitmap) {
  using namespace platform;
  if (!g_open) return FALSE;
  const std::uint64_t checksum = bitmap_checksum(bitmap);
  const int width = bitmap.width(), height = bitmap.height();
  // Drop the old picture first so two full screens are not held at once.
  g_bitmap.reset();
  g_bitmap = std::make_shared<const Bitmap>(std::move(bitmap));
  ++g_sequence;
  g_records.push_back({now_ms(), ClipboardRecord::Kind::kBitmap, {}, width, height, checksum});
  return TRUE;
}

DWORD GetClipboardSequenceNumber() { return platform::g_sequence; }

BOOL IsClipboardFormatAvailable(UINT format) {
  if (format == CF_TEXT) return platform::g_text ? TRUE : FALSE;
  if (format == CF_BITMAP) return platform::g_bitmap ? TRUE : FALSE;
  return FALSE;
}
