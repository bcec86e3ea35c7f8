// What a component sees of the layout file while its properties are read: values and errors.
#include "platform/vcl/layout_reader.h"

#include <filesystem>
#include <map>

#include "platform/resources.h"
#include "platform/vcl/classes.h"

namespace vcl {

// Always throws. The message has the form "file:line: message", using the most recent line given
// to set_line or run_deferred.
void LayoutReader::fail(const std::string& message) const {
  throw ELayoutError(file_ + ":" + std::to_string(line_) + ": " + message);
}

// Gives a short form of a value for error messages. Sets and lists are abbreviated rather than
// listed.
std::string LayoutReader::describe(const PropValue& v) {
  switch (v.kind) {
    case PropValue::kInt: return std::to_string(v.i);
    case PropValue::kFloat: return std::to_string(v.f);
    case PropValue::kString: return "'" + v.s + "'";
    case PropValue::kIdent: return v.s;
    case PropValue::kSet: return "[...]";
    case PropValue::kList: return "(...)";
  }
  return "?";
}

// The value must be a bare identifier that names an entry in the handler table. With no table,
// every name is reported as unknown.
const std::any& LayoutReader::handler_any(const PropValue& v) const {
  if (v.kind != PropValue::kIdent) fail("an event takes a handler name");
  if (handlers_) {
    auto it = handlers_->find(v.s);
    if (it != handlers_->end()) return it->second;
  }
  fail("unknown handler '" + v.s + "'");
}

void LayoutReader::run_deferred() {
  // The pending list is moved out before anything runs. Work deferred by a callback is then queued
  // again instead of disturbing this loop, and it is not run in this pass.
  auto work = std::move(deferred_);
  deferred_.clear();
  for (auto& [line, fn] : work) {
    // Each callback runs with the line it was recorded on, so a failure inside it names the
    // property that deferred it.
    line_ = line;
    fn();
  }
}

TComponent* LayoutReader::component(const std::string& name) const {
  // Looks names up through the root only. With no root set, every name is unknown.
  TComponent* c = root_ ? root_->FindComponent(name) : nullptr;
  if (!c) fail("unknown component '" + name + "'");
  return c;
}

std::int64_t LayoutReader::as_int(const PropValue& v) const {
  if (v.kind != PropValue::kInt) fail("a number is expected, not " + describe(v));
  return v.i;
}

// Integers are accepted here and widened, so Width = 2 works where a float is wanted, while as_int
// refuses 1.5.
double LayoutReader::as_float(const PropValue& v) const {
  if (v.kind == PropValue::kInt) return static_cast<double>(v.i);
  if (v.kind != PropValue::kFloat) fail("a number is expected, not " + describe(v));
  return v.f;
}

bool LayoutReader::as_bool(const PropValue& v) const {
  // Only the exact identifiers True and False are accepted; true, 1 or a quoted 'True' fail.
  if (v.kind == PropValue::kIdent && v.s == "True") return true;
  if (v.kind == PropValue::kIdent && v.s == "False") return false;
  fail("True or False is expected, not " + describe(v));
}

std::string LayoutReader::as_text(const PropValue& v) const {
  if (v.kind != PropValue::kString) fail("a quoted text is expected, not " + describe(v));
  return v.s;
}

std::string LayoutReader::as_picture_path(const PropValue& v) const {
  std::string path = as_text(v);
  std::error_code error;
  // A missing file passes, so it can be reported when the picture is loaded rather than stopping
  // the layout. Only a path that exists but is not a regular file, such as a folder, fails. A
  // status error is treated as missing.
  const auto status = std::filesystem::status(platform::resource_path(path), error);
  if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status))
    fail("the picture '" + path + "' is not a file");
  return path;
}

TColor LayoutReader::as_color(const PropValue& v) const {
  // A number is taken as the raw colour value, as in $00454545; otherwise only the names in the
  // table below are known.
  if (v.kind == PropValue::kInt) return static_cast<TColor>(v.i);
  static const std::map<std::string, TColor> names = {
      {"clBlack", clBlack},         {"clMaroon", clMaroon},       {"clGreen", clGreen},
      {"clNavy", clNavy},           {"clGray", clGray},           {"clSilver", clSilver},
      {"clRed", clRed},             {"clLime", clLime},           {"clBlue", clBlue},
      {"clWhite", clWhite},         {"clNone", clNone},           {"clBtnFace", clBtnFace},
      {"clWindow", clWindow},       {"clWindowText", clWindowText}, {"clBtnText", clBtnText},
      {"clBtnShadow", clBtnShadow}, {"clHighlight", clHighlight}, {"clGrayText", clGrayText},
      {"clInfoBk", clInfoBk},       {"clScrollBar", clScrollBar}};
  if (v.kind == PropValue::kIdent) {
    auto it = names.find(v.s);
    if (it != names.end()) return it->second;
  }
  fail("a colour is expected, not " + describe(v));
}

std::vector<std::string> LayoutReader::as_list(const PropValue& v) const {
  if (v.kind != PropValue::kList) fail("a list of texts in ( ) is expected, not " + describe(v));
  return v.items;
}

std::set<std::string> LayoutReader::as_set(const PropValue& v) const {
  if (v.kind != PropValue::kSet) fail("a set in [ ] is expected, not " + describe(v));
  // Duplicate members collapse: [a, a] gives a one-member set.
  return {v.items.begin(), v.items.end()};
}

}  // namespace vcl
