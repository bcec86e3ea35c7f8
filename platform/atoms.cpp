// Global atoms: string atoms from 0xC000 up, names compared without regard to ASCII case.
#include "platform/atoms.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "platform/text.h"

namespace platform {
namespace {

constexpr ATOM kFirstAtom = 0xC000;
constexpr std::size_t kMaxNameLength = 255;

struct Atom {
  std::string name;
  int count = 0;
};

std::map<ATOM, Atom> g_atoms;
ATOM g_next = kFirstAtom;

// Scans every atom and lowers each stored name, so a lookup costs time in proportion to the table
// size; 0 means no match, which never collides with a real atom because atoms start at 0xC000.
ATOM lookup(const std::string& name) {
  const std::string key = text::to_lower(name);
  for (const auto& [atom, a] : g_atoms) {
    if (text::to_lower(a.name) == key) return atom;
  }
  return 0;
}

}  // namespace

std::size_t atom_count() { return g_atoms.size(); }

void reset_atoms() {
  g_atoms.clear();
  g_next = kFirstAtom;
}

}  // namespace platform

ATOM GlobalAddAtomA(const char* name) {
  using namespace platform;
  if (!name || !*name || std::strlen(name) > kMaxNameLength) return 0;
  // A name differing only in ASCII case, such as "Foo" after "foo", raises the first atom's count
  // and keeps the spelling first stored.
  if (const ATOM existing = lookup(name)) {
    ++g_atoms[existing].count;
    return existing;
  }
  const ATOM atom = g_next++;
  g_atoms[atom] = Atom{name, 1};
  return atom;
}

ATOM GlobalFindAtomA(const char* name) { return name ? platform::lookup(name) : 0; }

ATOM GlobalDeleteAtom(ATOM atom) {
  auto it = platform::g_atoms.find(atom);
  // An atom not in the table is returned unchanged, which callers read as failure.
  if (it == platform::g_atoms.end()) return atom;
  if (--it->second.count <= 0) platform::g_atoms.erase(it);
  return 0;
}

UINT GlobalGetAtomNameA(ATOM atom, char* buffer, int size) {
  auto it = platform::g_atoms.find(atom);
  if (it == platform::g_atoms.end() || !buffer || size <= 0) return 0;
  const std::string& name = it->second.name;
  // The name is cut to fit with its terminator: with size 4, "hello" becomes "hel" and 3 is
  // returned.
  const std::size_t n = std::min<std::size_t>(name.size(), static_cast<std::size_t>(size - 1));
  std::memcpy(buffer, name.data(), n);
  buffer[n] = '\0';
  return static_cast<UINT>(n);
}
