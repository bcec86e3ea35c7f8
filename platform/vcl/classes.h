// Base classes: objects, components with owners and names, and string lists.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/vcl/property.h"
#include "platform/vcl/types.h"

namespace vcl {

class TObject {
 public:
  virtual ~TObject() = default;
  // The class name as the layouts spell it ("TPanel").
  virtual const char* ClassName() const { return "TObject"; }
};

struct PropValue;
class LayoutReader;

// A component: it has a name and an owner that frees it. Components created with an owner are
// kept by it in creation order and destroyed with it.
class TComponent : public TObject {
 public:
  explicit TComponent(TComponent* owner);
  ~TComponent() override;
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;
  const char* ClassName() const override { return "TComponent"; }

  TextProperty<TComponent> Name{this, &TComponent::get_name, &TComponent::set_name};
  TComponent* Owner() const { return owner_; }
  int ComponentCount() const { return static_cast<int>(components_.size()); }
  TComponent* Components(int i) const { return components_.at(static_cast<std::size_t>(i)); }
  // The owned component of that name (case-insensitive, as the class library compares), or null.
  TComponent* FindComponent(std::string_view name) const;
  int Tag = 0;

  // Layout loading: sets one property from the layout; false when the class has no such property.
  virtual bool set_property(std::string_view name, const PropValue& value, LayoutReader& reader);
  // Called when the whole layout has been read (the class library's Loaded).
  virtual void Loaded() {}
  // Runs before any destructor, while the whole object still stands (a form's OnDestroy runs
  // here). Owners call it before freeing their components; free others with Free().
  virtual void BeforeDestruction() {}
  // True while the layout is being read: value changes fire no events then.
  bool loading() const { return loading_; }
  void set_loading(bool loading) { loading_ = loading; }

 protected:
  const std::string& get_name() const { return name_; }
  virtual void set_name(std::string name) { name_ = std::move(name); }

 private:
  void insert_component(TComponent* c) { components_.push_back(c); }
  void remove_component(TComponent* c);

  TComponent* owner_ = nullptr;
  std::string name_;
  std::vector<TComponent*> components_;
  bool destroying_ = false;
  bool loading_ = false;
};

// A list of GBK strings, as TStrings/TStringList. Text joins lines with CR LF; assigning Text
// splits at CR, LF or CR LF.
class TStrings {
 public:
  TStrings() = default;
  TStrings(const TStrings&) = default;
  TStrings& operator=(const TStrings& other);

  int Count() const { return static_cast<int>(items_.size()); }
  int Add(std::string s);
  void Insert(int index, std::string s);
  void Delete(int index);
  void Clear();
  const std::string& Strings(int index) const { return items_.at(static_cast<std::size_t>(index)); }
  void SetStrings(int index, std::string s);
  const std::string& operator[](int index) const { return Strings(index); }
  int IndexOf(std::string_view s) const;  // case-insensitive, -1 when missing
  std::string Text() const;
  void SetText(std::string_view text);
  void Assign(const TStrings& other) { *this = other; }
  void AddStrings(const TStrings& other);
  const std::vector<std::string>& items() const { return items_; }
  void set_items(std::vector<std::string> items);

  // Files are Windows paths on the desktop's drive; the bytes are GBK, lines end in CR LF.
  // Both throw Exception when the file cannot be read or written.
  void LoadFromFile(std::string_view path);
  void SaveToFile(std::string_view path) const;

  // Called after every change (a memo repaints, a pick list refreshes).
  std::function<void()> OnChange;

 private:
  void changed() const;
  std::vector<std::string> items_;
};

using TStringList = TStrings;

// Frees a component as the class library does: BeforeDestruction first, then the destructor.
void Free(TComponent* component);

// Splits text into lines at CR, LF or CR LF; a final line break adds no empty line.
std::vector<std::string> split_lines(std::string_view text);

}  // namespace vcl
