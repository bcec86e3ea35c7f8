// Page templates of the simulated site: HTML files with {{name}} holes, read from resources/site.
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace sim {

using TemplateVars = std::map<std::string, std::string, std::less<>>;

// Fills every {{name}} of a template with its value, inserted as it stands (callers escape).
// A hole without a value throws std::out_of_range naming it, so a template and its renderer
// cannot drift apart unnoticed.
std::string fill_template(std::string_view tpl, const TemplateVars& vars);

class SiteTemplates {
 public:
  // Every *.html file of a folder, by file name without the extension ("home", "item"...).
  static SiteTemplates from_folder(const std::string& folder);
  // The bundled templates: the resources folder's "site" subfolder.
  static SiteTemplates from_resources();
  // Templates held in memory (embedded in a binary, or made up by a test).
  static SiteTemplates from_map(std::map<std::string, std::string, std::less<>> templates);

  bool has(std::string_view name) const { return templates_.count(name) > 0; }
  // Throws std::out_of_range for a template that does not exist.
  const std::string& get(std::string_view name) const;
  std::string render(std::string_view name, const TemplateVars& vars) const {
    return fill_template(get(name), vars);
  }

 private:
  std::map<std::string, std::string, std::less<>> templates_;
};

}  // namespace sim
