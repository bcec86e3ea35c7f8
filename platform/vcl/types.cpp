// Class-library base types: colour resolution and font sizes.
#include "platform/vcl/types.h"

namespace vcl {

std::uint32_t color_to_rgb(TColor color) {
  const auto c = static_cast<std::uint32_t>(color);
  if (c & 0x80000000u) {
    // The desktop's colour scheme (a plain light scheme).
    switch (c & 0xFF) {
      case 0x00: return 0xC8C8C8;  // scroll bar
      case 0x02: return 0x99B4D1;  // active caption
      case 0x05: return 0xFFFFFF;  // window
      case 0x08: return 0x000000;  // window text
      case 0x09: return 0x000000;  // caption text
      case 0x0D: return 0x3399FF;  // highlight
      case 0x0E: return 0xFFFFFF;  // highlight text
      case 0x0F: return 0xF0F0F0;  // button face
      case 0x10: return 0xA0A0A0;  // button shadow
      case 0x11: return 0x6D6D6D;  // grey text
      case 0x12: return 0x000000;  // button text
      case 0x18: return 0xFFFFE1;  // tooltip background
      default: return 0xF0F0F0;
    }
  }
  // 0x00BBGGRR -> 0x00RRGGBB
  return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

int TFont::Size() const {
  const int px = Height < 0 ? -Height : Height;
  return (px * 72 + 48) / 96;
}

void TFont::SetSize(int points) { Height = -((points * 96 + 36) / 72); }

}  // namespace vcl
