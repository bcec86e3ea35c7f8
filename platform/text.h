// GBK text: the byte-wise tests every part of the program shares, and the conversions at the edges.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace text {

// Turns bytes 'A'..'Z' into 'a'..'z', also where they stand as the second byte of a double-byte
// character; every other byte stays. This is the only case folding the program uses.
std::string to_lower(std::string_view s);

// Byte offset of the first occurrence of needle in hay, or npos. An empty needle is never found,
// so an empty sign, name or criterion matches nothing.
std::size_t find(std::string_view hay, std::string_view needle, std::size_t from = 0);
bool contains(std::string_view hay, std::string_view needle);
// Both sides lower-cased first.
bool contains_ignore_case(std::string_view hay, std::string_view needle);

// Without the blanks, tabs and line breaks at either end.
std::string_view trim_whitespace(std::string_view s);

// Replaces every occurrence, scanning left to right without re-reading inserted text.
// With ignore_case, occurrences are found on the lower-cased text (ASCII letters only).
std::string replace_all(std::string_view s, std::string_view from, std::string_view to,
                        bool ignore_case = false);

// GBK (code page 936) <-> UTF-8. Characters GBK lacks become '?'; bytes that are not valid
// in the source encoding become '?' too, so a conversion never fails. Runs of ASCII are copied
// and every other character is looked up in a table that asks iconv once per character, so
// the result is iconv's, byte for byte.
std::string gbk_to_utf8(std::string_view gbk);
std::string utf8_to_gbk(std::string_view utf8);

// True when the bytes are well-formed UTF-8 (no overlong forms, surrogates or values past
// U+10FFFF).
bool is_valid_utf8(std::string_view s);
// The text with each ill-formed sequence replaced by U+FFFD, one per maximal ill-formed part,
// as browsers decode a page.
std::string to_valid_utf8(std::string_view s);

// A local date and time, as the logs print it.
struct DateTime {
  int year = 2000, month = 1, day = 1;
  int hour = 0, minute = 0, second = 0, millisecond = 0;
};
// "yyyy-mm-dd hh:mm:ss" (four-digit year, the rest two digits, 24-hour clock).
std::string format_date_time(const DateTime& t);

}  // namespace text
