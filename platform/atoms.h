// The global atom table: case-insensitive names with reference counts.
#pragma once

#include <string>

#include "platform/win_types.h"

namespace platform {
std::size_t atom_count();
void reset_atoms();
}  // namespace platform

// Adds the name (or raises its count) and returns its atom; 0 for an empty or overlong name.
ATOM GlobalAddAtomA(const char* name);
// 0 when the name is not in the table.
ATOM GlobalFindAtomA(const char* name);
// Lowers the count and removes the atom at zero; returns 0 on success, as Windows does.
ATOM GlobalDeleteAtom(ATOM atom);
UINT GlobalGetAtomNameA(ATOM atom, char* buffer, int size);
