// What a run on a world would do, as `velmira --check` shows it before (instead of) running.
#pragma once

#include <string>

#include "sim/world.h"

// The scenario's description, the search the settings ask for and where the shop's items stand
// in its results, the chat windows, the user's actions, the faults and the time limit (UTF-8,
// one item a line).
std::string describe_run(sim::World& world);
