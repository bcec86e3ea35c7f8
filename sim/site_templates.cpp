// Page templates of the simulated site.
#include "sim/site_templates.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/resources.h"

namespace sim {

// Copies the text between holes and appends each hole's value in its place. A "{{" with no later
// "}}" ends the scan, so it and everything after it are copied literally. Names are not trimmed,
// so "{{ x }}" looks up " x ". Example: "a{{x}}b" with x = "1" gives "a1b".
std::string fill_template(std::string_view tpl, const TemplateVars& vars) {
  std::string out;
  // Doubling is only a first guess at the room needed; the string still grows when values are
  // longer.
  out.reserve(tpl.size() * 2);
  std::size_t pos = 0;
  for (;;) {
    const std::size_t open = tpl.find("{{", pos);
    if (open == std::string_view::npos) break;
    const std::size_t close = tpl.find("}}", open + 2);
    if (close == std::string_view::npos) break;
    out.append(tpl.substr(pos, open - pos));
    const std::string_view name = tpl.substr(open + 2, close - open - 2);
    const auto it = vars.find(name);
    if (it == vars.end()) throw std::out_of_range("template hole without a value: " + std::string(name));
    out.append(it->second);
    pos = close + 2;
  }
  out.append(tpl.substr(pos));
  return out;
}

SiteTemplates SiteTemplates::from_folder(const std::string& folder) {
  namespace fs = std::filesystem;
  SiteTemplates t;
  std::error_code ec;
  // The error_code form means a folder that cannot be opened gives an empty loop instead of
  // throwing, and the check below then reports it.
  for (const fs::directory_entry& e : fs::directory_iterator(folder, ec)) {
    if (!e.is_regular_file() || e.path().extension() != ".html") continue;
    std::ifstream in(e.path(), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // The key is the file name without ".html", so "item.html" is found as "item". Only .html
    // files are kept, so no two files share a key.
    t.templates_[e.path().stem().string()] = text.str();
  }
  // A missing or unreadable folder throws here rather than giving an empty template set that would
  // fail later at get().
  if (ec) throw std::runtime_error("cannot read the site templates in " + folder + ": " + ec.message());
  return t;
}

SiteTemplates SiteTemplates::from_resources() { return from_folder(platform::resource_path("site")); }

SiteTemplates SiteTemplates::from_map(std::map<std::string, std::string, std::less<>> templates) {
  SiteTemplates t;
  t.templates_ = std::move(templates);
  return t;
}

const std::string& SiteTemplates::get(std::string_view name) const {
  const auto it = templates_.find(name);
  if (it == templates_.end()) throw std::out_of_range("no site template " + std::string(name));
  return it->second;
}

}  // namespace sim
