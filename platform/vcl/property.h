// Delphi-style properties: a member that reads through a getter and writes through a setter.
#pragma once

#include <string>
#include <string_view>
#include <utility>

namespace vcl {

// A value property of an object of class C. Reading converts to T; assigning calls the setter,
// so `btnRun->Enabled = false` and `x = img->Left + img->Width` read as in the original.
template <class C, class T>
class Property {
 public:
  using Getter = T (C::*)() const;
  using Setter = void (C::*)(T);
  Property(C* owner, Getter get, Setter set) : owner_(owner), get_(get), set_(set) {}
  Property(const Property&) = delete;

  T get() const { return (owner_->*get_)(); }
  operator T() const { return get(); }
  T operator()() const { return get(); }
  Property& operator=(T value) {
    (owner_->*set_)(std::move(value));
    return *this;
  }
  // Assigning one property to another copies the value, never the binding.
  Property& operator=(const Property& other) { return *this = other.get(); }
  template <class C2>
  Property& operator=(const Property<C2, T>& other) { return *this = other.get(); }
  friend bool operator==(const Property& a, const T& b) { return a.get() == b; }
  Property& operator+=(T d) { return *this = get() + d; }
  Property& operator-=(T d) { return *this = get() - d; }

 private:
  C* owner_;
  Getter get_;
  Setter set_;
};

// A text property (GBK). The getter returns a reference to the stored text, so the property
// converts to std::string_view as well as to std::string.
template <class C>
class TextProperty {
 public:
  using Getter = const std::string& (C::*)() const;
  using Setter = void (C::*)(std::string);
  TextProperty(C* owner, Getter get, Setter set) : owner_(owner), get_(get), set_(set) {}
  TextProperty(const TextProperty&) = delete;

  const std::string& get() const { return (owner_->*get_)(); }
  operator const std::string&() const { return get(); }
  operator std::string_view() const { return get(); }
  const std::string& operator()() const { return get(); }
  TextProperty& operator=(std::string value) {
    (owner_->*set_)(std::move(value));
    return *this;
  }
  TextProperty& operator=(const char* value) { return *this = std::string(value); }
  TextProperty& operator=(const TextProperty& other) { return *this = std::string(other.get()); }
  template <class C2>
  TextProperty& operator=(const TextProperty<C2>& other) { return *this = std::string(other.get()); }

  bool empty() const { return get().empty(); }
  std::size_t size() const { return get().size(); }
  std::size_t length() const { return get().size(); }
  const char* c_str() const { return get().c_str(); }

  friend std::string operator+(const TextProperty& a, std::string_view b) {
    std::string s = a.get();
    s.append(b);
    return s;
  }
  friend std::string operator+(std::string_view a, const TextProperty& b) {
    std::string s(a);
    s += b.get();
    return s;
  }
  friend std::string operator+(const TextProperty& a, const char* b) { return a + std::string_view(b); }
  friend std::string operator+(const char* a, const TextProperty& b) { return std::string_view(a) + b; }
  friend std::string operator+(const TextProperty& a, const std::string& b) { return a + std::string_view(b); }
  friend std::string operator+(const std::string& a, const TextProperty& b) { return std::string_view(a) + b; }
  friend bool operator==(const TextProperty& a, std::string_view b) { return a.get() == b; }
  friend bool operator==(const TextProperty& a, const char* b) { return a.get() == b; }
  friend bool operator==(const TextProperty& a, const std::string& b) { return a.get() == b; }

 private:
  C* owner_;
  Getter get_;
  Setter set_;
};

}  // namespace vcl
