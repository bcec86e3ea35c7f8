// The clipboard: a GBK text and a bitmap, opened and emptied as on Windows, with a fault knob that
// makes opening fail and a record of everything put on it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/bitmap.h"
#include "platform/win_types.h"

namespace platform {

struct ClipboardRecord {
  enum class Kind { kText, kBitmap };
  std::uint64_t time_ms = 0;
  Kind kind = Kind::kText;
  std::string text;  // GBK, for texts
  int width = 0;     // for bitmaps
  int height = 0;
  std::uint64_t checksum = 0;  // of the bitmap's pixels, so pictures can be told apart cheaply
};

const std::vector<ClipboardRecord>& clipboard_records();
// What another program would paste (no opening needed).
std::optional<std::string> clipboard_text();
std::optional<Bitmap> clipboard_bitmap();
// The same picture without a copy: it stays valid after the clipboard moves on.
std::shared_ptr<const Bitmap> clipboard_bitmap_shared();
// Fault knob: OpenClipboard fails (another program keeps the clipboard open).
void set_clipboard_open_fails(bool fails);
int clipboard_open_failures();
bool clipboard_is_open();
// The system's own put (PrintScreen): open, empty, set, close; false when opening fails.
bool system_put_clipboard_bitmap(Bitmap bitmap);
std::uint64_t bitmap_checksum(const Bitmap& bitmap);
void reset_clipboard();

}  // namespace platform

BOOL OpenClipboard(HWND owner);
BOOL CloseClipboard();
// Requires the clipboard open; clears every format.
BOOL EmptyClipboard();
// The typed face of SetClipboardData: each requires the clipboard open and replaces its format.
BOOL SetClipboardText(const std::string& gbk);
BOOL SetClipboardBitmap(const platform::Bitmap& bitmap);
// Takes the pixels over instead of copying them.
BOOL SetClipboardBitmap(platform::Bitmap&& bitmap);
BOOL IsClipboardFormatAvailable(UINT format);
// Raised whenever the clipboard is emptied or given new content, as Windows' serial number is.
DWORD GetClipboardSequenceNumber();
