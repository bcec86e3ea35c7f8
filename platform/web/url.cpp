// Address resolution (the common cases of RFC 3986) and form encoding.
#include "platform/web/url.h"
#include "platform/text.h"

namespace web {

namespace {

// True only for a run that starts with a letter, continues with letters, digits, '+', '-' or '.',
// and ends at ':'. "mailto:x" qualifies, but "/a:b" and ":x" do not.
bool has_scheme(std::string_view s) {
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (c == ':') return i > 0;
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                    (i > 0 && ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'));
    if (!ok) return false;
  }
  return false;
}

std::string_view trim(std::string_view s) { return text::trim_whitespace(s); }

// Removes "." and ".." segments from a path.
std::string remove_dots(std::string_view path) {
  // Worked: "/a/b/../c/./d/" keeps a, c and d plus the trailing slash, giving "/a/c/d/". A ".."
  // above the root is dropped, as are empty segments from "//".
  std::vector<std::string> segs;
  std::size_t i = 0;
  const bool trailing = path.ends_with("/.") || path.ends_with("/..") || path.ends_with("/");
  while (i <= path.size()) {
    const std::size_t j = path.find('/', i);
    const std::string_view seg = path.substr(i, j == std::string_view::npos ? std::string_view::npos : j - i);
    if (seg == "..") {
      if (!segs.empty()) segs.pop_back();
    } else if (seg != "." && !seg.empty()) {
      segs.emplace_back(seg);
    }
    if (j == std::string_view::npos) break;
    i = j + 1;
  }
  std::string out;
  for (const auto& s : segs) out += "/" + s;
  // An empty result becomes "/".
  if (out.empty() || trailing) out += "/";
  return out;
}

}  // namespace

std::string resolve_url(std::string_view base, std::string_view reference) {
  const std::string_view ref = trim(reference);
  if (has_scheme(ref)) return std::string(ref);
  // A base without "://" cannot resolve relative references, so the trimmed reference comes back
  // unchanged.
  const std::size_t scheme_end = base.find("://");
  if (scheme_end == std::string_view::npos) return std::string(ref);
  const std::string_view scheme = base.substr(0, scheme_end);
  const std::size_t host_begin = scheme_end + 3;
  std::size_t host_end = base.find_first_of("/?#", host_begin);
  if (host_end == std::string_view::npos) host_end = base.size();
  const std::string_view origin = base.substr(0, host_end);
  std::string_view rest = base.substr(host_end);
  const std::size_t hash = rest.find('#');
  if (hash != std::string_view::npos) rest = rest.substr(0, hash);
  const std::size_t q = rest.find('?');
  const std::string_view path = q == std::string_view::npos ? rest : rest.substr(0, q);

  if (ref.starts_with("//")) return std::string(scheme) + ":" + std::string(ref);
  // An empty reference gives the base without its fragment.
  if (ref.empty()) return std::string(origin) + std::string(rest);
  if (ref.front() == '#') return std::string(origin) + std::string(rest) + std::string(ref);
  // A query-only reference keeps the base path, with "/" for an empty one, and replaces the query.
  if (ref.front() == '?') return std::string(origin) + std::string(path.empty() ? "/" : path) + std::string(ref);
  // Split the reference's query and fragment off its path before removing dot segments.
  const std::size_t ref_tail = ref.find_first_of("?#");
  const std::string_view ref_path = ref.substr(0, ref_tail);
  const std::string_view ref_rest = ref_tail == std::string_view::npos ? "" : ref.substr(ref_tail);
  std::string merged;
  // ref_path is non-empty here, because ref is non-empty and starts with neither '?' nor '#'.
  if (ref_path.front() == '/') {
    merged = std::string(ref_path);
  } else {
    // A relative path replaces the base's last segment. Base path "/a/b.html" with "c/../d.html"
    // merges to "/a/c/../d.html", which becomes "/a/d.html".
    const std::size_t slash = path.rfind('/');
    merged = (slash == std::string_view::npos ? std::string("/") : std::string(path.substr(0, slash + 1))) +
             std::string(ref_path);
  }
  return std::string(origin) + remove_dots(merged) + std::string(ref_rest);
}

// As browsers read addresses: "http://A.test:80" is "http://a.test/".
std::string comparable_address(std::string_view url) {
  url = url.substr(0, url.find('#'));
  const std::size_t scheme_end = url.find("://");
  if (scheme_end == std::string_view::npos) return std::string(url);
  const std::size_t host_begin = scheme_end + 3;
  std::size_t host_end = url.find_first_of("/?", host_begin);
  if (host_end == std::string_view::npos) host_end = url.size();
  const std::string scheme = text::to_lower(url.substr(0, scheme_end));
  std::string host = text::to_lower(url.substr(host_begin, host_end - host_begin));
  // Only the http and https default ports are removed, and only when written at the end of the
  // host. The path and query keep their case.
  const std::string_view port = scheme == "http" ? ":80" : scheme == "https" ? ":443" : "";
  if (!port.empty() && host.ends_with(port)) host.resize(host.size() - port.size());
  const std::string_view rest = url.substr(host_end);
  return scheme + "://" + host + (rest.empty() || rest.front() == '?' ? "/" : "") + std::string(rest);
}

std::string form_urlencode(const std::vector<std::pair<std::string, std::string>>& fields) {
  static const char* hex = "0123456789ABCDEF";
  // Letters, digits and * - . _ pass through, and a space becomes '+'. Every other byte, each byte
  // of a multi-byte UTF-8 character included, becomes %XX in upper-case hex.
  auto encode = [](std::string_view s, std::string& out) {
    for (unsigned char c : s) {
      if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '*' ||
          c == '-' || c == '.' || c == '_') {
        out.push_back(static_cast<char>(c));
      } else if (c == ' ') {
        out.push_back('+');
      } else {
        out.push_back('%');
        out.push_back(hex[c >> 4]);
        out.push_back(hex[c & 15]);
      }
    }
  };
  std::string out;
  for (const auto& [name, value] : fields) {
    // Pairs are joined with '&' in the given order. An empty name and value still give "=".
    if (!out.empty()) out.push_back('&');
    encode(name, out);
    out.push_back('=');
    encode(value, out);
  }
  return out;
}

}  // namespace web
