// Addresses of the simulated site.
#include "sim/site_url.h"

#include <cctype>

#include "platform/text.h"

namespace sim {

std::optional<Url> parse_url(std::string_view address) {
  Url url;
  const std::size_t colon = address.find(':');
  if (colon == std::string_view::npos || colon == 0) return std::nullopt;
  for (char c : address.substr(0, colon)) {
    if (!std::isalpha(static_cast<unsigned char>(c))) return std::nullopt;
  }
  url.scheme = text::to_lower(address.substr(0, colon));
  std::string_view rest = address.substr(colon + 1);

  const std::size_t hash = rest.find('#');
  if (hash != std::string_view::npos) {
    url.fragment = std::string(rest.substr(hash + 1));
    rest = rest.substr(0, hash);
  }
  const std::size_t question = rest.find('?');
  if (question != std::string_view::npos) {
    url.query = std::string(rest.substr(question + 1));
    rest = rest.substr(0, question);
  }
  // Only an address with "//" after the scheme has a host. The authority runs up to the first '/',
  // and the path keeps that slash.
  if (rest.substr(0, 2) == "//") {
    rest.remove_prefix(2);
    const std::size_t slash = rest.find('/');
    std::string_view authority = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
    // rfind drops everything up to the last '@', so any user and password part never reaches the
    // host.
    const std::size_t at = authority.rfind('@');
    if (at != std::string_view::npos) authority.remove_prefix(at + 1);
    const std::size_t port = authority.find(':');
    url.host = text::to_lower(authority.substr(0, port));
    if (url.host.empty()) return std::nullopt;
    url.path = rest.empty() ? "/" : std::string(rest);
  } else {
    // Without "//" the host stays empty and the whole rest is the path, which is not forced to
    // begin with '/'.
    url.path = std::string(rest);  // about:blank and the like
  }
  return url;
}

// Empty pieces such as the one in "a&&b" are skipped. A key with no '=' gets an empty value. Keys
// are decoded the same way as values, so '+' turns into a blank in both.
QueryParams parse_query(std::string_view query) {
  QueryParams params;
  while (!query.empty()) {
    const std::size_t amp = query.find('&');
    const std::string_view pair = query.substr(0, amp);
    query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
    if (pair.empty()) continue;
    const std::size_t eq = pair.find('=');
    if (eq == std::string_view::npos) {
      params.emplace_back(percent_decode(pair, true), std::string());
    } else {
      params.emplace_back(percent_decode(pair.substr(0, eq), true),
                          percent_decode(pair.substr(eq + 1), true));
    }
  }
  return params;
}

// Every pair is scanned, so the last match wins. nullopt means the key is absent, which differs
// from a key that is present with an empty value.
std::optional<std::string> query_value(const QueryParams& params, std::string_view key) {
  std::optional<std::string> value;
  for (const auto& [k, v] : params) {
    if (k == key) value = v;
  }
  return value;
}

namespace {

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string percent_decode(std::string_view s, bool plus_is_blank) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    // The escape is used only when both digits lie inside the string. Example: "a%4" and "%zz" are
    // copied unchanged.
    if (c == '%' && i + 2 < s.size()) {
      const int hi = hex_digit(s[i + 1]);
      const int lo = hex_digit(s[i + 2]);
      if (hi >= 0 && lo >= 0) {
        // A decoded "%2B" gives '+' and skips the '+'-to-blank step below, so an escaped plus
        // stays a plus.
        out.push_back(static_cast<char>(hi * 16 + lo));
        i += 2;
        continue;
      }
    }
    out.push_back(plus_is_blank && c == '+' ? ' ' : c);
  }
  return out;
}

std::string percent_encode(std::string_view s) {
  static const char* const kHex = "0123456789ABCDEF";
  std::string out;
  for (char ch : s) {
    const auto c = static_cast<unsigned char>(ch);
    // Each byte outside the unreserved set becomes a %XX escape with upper-case digits. Example: a
    // blank gives "%20", and byte 0xE4 gives "%E4".
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      out.push_back(ch);
    } else {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 15]);
    }
  }
  return out;
}

}  // namespace sim
