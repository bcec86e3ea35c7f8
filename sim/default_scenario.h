// The scenario built into the program: the shipped settings' search, run with every shot.
#pragma once

namespace sim {

// UTF-8 JSON in the scenario file format.
extern const char* const kDefaultScenarioJson;

}  // namespace sim
