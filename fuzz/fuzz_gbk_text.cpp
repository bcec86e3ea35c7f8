// Fuzz target: the GBK text helpers (case folding, search, replacement, conversions) and the
// helper library's blank removal and name=value splitter.
//
// The input is split at its first two zero bytes into a text, a needle (or separator) and a
// replacement.
#include <vector>

#include "common/TasbinCommLib.h"
#include "fuzz/fuzz_check.h"
#include "platform/text.h"

namespace {

std::string_view take_part(std::string_view& rest) {
  const std::size_t end = rest.find('\0');
  const std::string_view part = rest.substr(0, end);
  rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
  return part;
}

void check_case_folding(std::string_view s) {
  const std::string lower = text::to_lower(s);
  fuzz::check(lower.size() == s.size(), "to_lower keeps the length");
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    const char want = c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
    fuzz::check(lower[i] == want, "to_lower changes only A..Z");
  }
}

void check_conversions(std::string_view s) {
  const std::string utf8 = text::gbk_to_utf8(s);
  fuzz::check(text::is_valid_utf8(utf8), "GBK converts to valid UTF-8");
  const std::string gbk = text::utf8_to_gbk(s);
  const std::string back = text::gbk_to_utf8(gbk);
  fuzz::check(text::is_valid_utf8(back), "converted GBK converts back to valid UTF-8");
  // What came out of a conversion goes through the next round trip unchanged.
  fuzz::check(text::utf8_to_gbk(back) == gbk, "GBK from UTF-8 survives a round trip");
}

void check_search(std::string_view hay, std::string_view needle, std::string_view replacement) {
  const std::size_t at = text::find(hay, needle);
  if (at != std::string_view::npos)
    fuzz::check(hay.substr(at, needle.size()) == needle, "find reports a real occurrence");
  else
    fuzz::check(needle.empty() || hay.find(needle) == std::string_view::npos, "find misses nothing");
  fuzz::check(text::contains_ignore_case(hay, needle) ==
                  text::contains(text::to_lower(hay), text::to_lower(needle)),
              "contains_ignore_case folds both sides");
  const std::string replaced = text::replace_all(hay, needle, replacement);
  if (!needle.empty() && text::find(hay, needle) == std::string_view::npos)
    fuzz::check(replaced == hay, "nothing to replace changes nothing");
  (void)text::replace_all(hay, needle, replacement, true);
  const std::string_view trimmed = text::trim_whitespace(hay);
  fuzz::check(hay.find(trimmed) != std::string_view::npos, "a trimmed text is part of the text");
}

void check_helpers(const std::string& text, const std::string& sep, const std::string& key) {
  const std::string no_spaces = RemoveSpaces(text);
  fuzz::check(no_spaces.find(' ') == std::string::npos, "RemoveSpaces leaves no space");
  fuzz::check(no_spaces.size() <= text.size(), "RemoveSpaces adds nothing");

  std::vector<std::string> items;
  SplitString(items, text, sep);
  std::string joined;
  for (std::size_t i = 0; i < items.size(); ++i) joined += (i ? sep : "") + items[i];
  // A separator at the very end leaves no empty last item.
  fuzz::check(joined == text || joined + sep == text, "SplitString's items join to the text");

  const std::string value = GetKeyValue(text, key, sep);
  if (!value.empty()) fuzz::check(text::contains(text, value), "a key's value is part of the text");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view rest = fuzz::bytes_of(data, size);
  const std::string_view text_part = take_part(rest);
  const std::string_view needle = take_part(rest);
  const std::string_view replacement = rest;

  check_case_folding(text_part);
  check_conversions(text_part);
  check_search(text_part, needle, replacement);
  check_helpers(std::string(text_part), std::string(needle), std::string(replacement));
  return 0;
}
