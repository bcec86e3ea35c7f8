// Number conversions as the class library's run-time offers them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vcl {

// Reads a 32-bit integer: leading blanks, an optional sign, then decimal digits, or hexadecimal
// ones after "$" or "0x". Anything else, nothing, or a value out of range fails.
bool TryStrToInt(std::string_view s, std::int32_t& value);
std::int32_t StrToIntDef(std::string_view s, std::int32_t fallback);
std::string IntToStr(std::int64_t value);

}  // namespace vcl
