// Base classes: objects, components with owners and names, and string lists.
#include "platform/vcl/classes.h"

#include <algorithm>

#include "platform/files.h"
#include "platform/text.h"
#include "platform/vcl/layout_reader.h"

namespace vcl {

TComponent::TComponent(TComponent* owner) : owner_(owner) {
  if (owner_) owner_->insert_component(this);
}

TComponent::~TComponent() {
  // Set first so each child's destructor skips remove_component on this owner, whose list this
  // loop is already emptying.
  destroying_ = true;
  // Free owned components last-created first, as the class library does.
  while (!components_.empty()) {
    TComponent* c = components_.back();
    components_.pop_back();
    // Popped and given a null owner_ before delete, so the child's destructor neither searches nor
    // erases from components_.
    c->BeforeDestruction();
    c->owner_ = nullptr;
    delete c;
  }
  // Skipped while the owner is mid-destruction, since the owner's loop already popped this entry.
  if (owner_ && !owner_->destroying_) owner_->remove_component(this);
}

// BeforeDestruction runs before delete; a null component does nothing.
void Free(TComponent* component) {
  if (!component) return;
  component->BeforeDestruction();
  delete component;
}

void TComponent::remove_component(TComponent* c) {
  components_.erase(std::remove(components_.begin(), components_.end(), c), components_.end());
}

// Names compare after ASCII lower-casing, first match in creation order; an empty name returns
// null at once.
TComponent* TComponent::FindComponent(std::string_view name) const {
  if (name.empty()) return nullptr;
  const std::string wanted = text::to_lower(name);
  for (TComponent* c : components_)
    if (text::to_lower(c->name_) == wanted) return c;
  return nullptr;
}

bool TComponent::set_property(std::string_view name, const PropValue& v, LayoutReader& r) {
  if (name == "Tag") {
    Tag = static_cast<int>(r.as_int(v));
    return true;
  }
  return false;
}

TStrings& TStrings::operator=(const TStrings& other) {
  if (this != &other) {
    items_ = other.items_;
    changed();
  }
  return *this;
}

// Fires after each change, including assignment to another list; Clear fires only when the list
// had items.
void TStrings::changed() const {
  if (OnChange) OnChange();
}

int TStrings::Add(std::string s) {
  items_.push_back(std::move(s));
  changed();
  return Count() - 1;
}

void TStrings::Insert(int index, std::string s) {
  // Insert accepts index == Count to append, while Delete and SetStrings need an index below
  // Count.
  if (index < 0 || index > Count()) throw Exception("List index out of bounds (" + std::to_string(index) + ")");
  items_.insert(items_.begin() + index, std::move(s));
  changed();
}

void TStrings::Delete(int index) {
  if (index < 0 || index >= Count()) throw Exception("List index out of bounds (" + std::to_string(index) + ")");
  items_.erase(items_.begin() + index);
  changed();
}

void TStrings::Clear() {
  if (items_.empty()) return;
  items_.clear();
  changed();
}

void TStrings::SetStrings(int index, std::string s) {
  if (index < 0 || index >= Count()) throw Exception("List index out of bounds (" + std::to_string(index) + ")");
  items_[static_cast<std::size_t>(index)] = std::move(s);
  changed();
}

// Case-insensitive on ASCII letters only; -1 when no item matches.
int TStrings::IndexOf(std::string_view s) const {
  const std::string wanted = text::to_lower(s);
  for (std::size_t i = 0; i < items_.size(); ++i)
    if (text::to_lower(items_[i]) == wanted) return static_cast<int>(i);
  return -1;
}

// Each item ends in CRLF: an empty list gives "", and {"a"} gives "a\r\n".
std::string TStrings::Text() const {
  std::string out;
  for (const std::string& s : items_) {
    out += s;
    out += "\r\n";
  }
  return out;
}

// CR, LF and CRLF each end a line, and a break at the very end adds no empty line: "a\r\nb\n"
// gives {"a","b"}, "a\n\n" gives {"a",""}, and "\r\r\n" gives {"",""}.
std::vector<std::string> split_lines(std::string_view text) {
  std::vector<std::string> lines;
  std::string current;
  bool pending = false;  // text or a break seen since the last line was closed
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(std::move(current));
      current.clear();
      pending = false;
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      current += c;
      pending = true;
    }
  }
  // Only characters after the last break set pending, so this adds that unterminated tail.
  if (pending) lines.push_back(std::move(current));
  return lines;
}

void TStrings::SetText(std::string_view text) {
  items_ = split_lines(text);
  changed();
}

void TStrings::set_items(std::vector<std::string> items) {
  items_ = std::move(items);
  changed();
}

void TStrings::AddStrings(const TStrings& other) {
  items_.insert(items_.end(), other.items_.begin(), other.items_.end());
  changed();
}

// The whole file is split as SetText does, so OnChange fires once for the load.
void TStrings::LoadFromFile(std::string_view path) {
  const auto bytes = platform::read_file(path);
  if (!bytes) throw Exception("Cannot open file \"" + std::string(path) + "\"");
  SetText(*bytes);
}

// The file gets Text's layout, with a CRLF after every line.
void TStrings::SaveToFile(std::string_view path) const {
  if (!platform::write_file(path, Text()))
    throw Exception("Cannot create file \"" + std::string(path) + "\"");
}

}  // namespace vcl
