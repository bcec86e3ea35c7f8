// Number conversions as the class library's run-time offers them.
#include "platform/vcl/sysutils.h"

namespace vcl {

// Writes value only on success, so a failed parse leaves the caller's value unchanged. Spaces are
// the only blanks skipped, and an empty or sign-only text fails at the check below.
bool TryStrToInt(std::string_view s, std::int32_t& value) {
  std::size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  int base = 10;
  if (i < s.size() && s[i] == '$') {
    base = 16;
    ++i;
  } else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  if (i == s.size()) return false;
  std::int64_t magnitude = 0;
  for (; i < s.size(); ++i) {
    const char c = s[i];
    int digit = -1;
    if (c >= '0' && c <= '9') digit = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    if (digit < 0) return false;
    magnitude = magnitude * base + digit;
    // Stops a long digit run before the 64-bit sum can overflow; 2^32 is already past every value
    // accepted below.
    if (magnitude > std::int64_t{1} << 32) return false;
  }
  const std::int64_t signed_value = negative ? -magnitude : magnitude;
  // Decimal text keeps the signed range: "-2147483648" passes, "2147483648" fails.
  if (base == 10 && (signed_value < INT32_MIN || signed_value > INT32_MAX)) return false;
  // Hexadecimal text covers the whole 32-bit pattern, as the run-time reads it.
  if (base == 16) {
    // Example: "$FFFFFFFF" gives magnitude 4294967295, which the two casts turn into -1.
    if (magnitude > UINT32_MAX) return false;
    value = static_cast<std::int32_t>(static_cast<std::uint32_t>(magnitude));
    if (negative) value = -value;
    return true;
  }
  value = static_cast<std::int32_t>(signed_value);
  return true;
}

std::int32_t StrToIntDef(std::string_view s, std::int32_t fallback) {
  std::int32_t value = 0;
  return TryStrToInt(s, value) ? value : fallback;
}

std::string IntToStr(std::int64_t value) { return std::to_string(value); }

}  // namespace vcl
