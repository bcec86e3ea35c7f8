// Fuzz target: scenario files. The input is the file; it is read or refused with a message that
// names the file and a place, never with another error.
#include <string>

#include "fuzz/fuzz_check.h"
#include "sim/scenario.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = fuzz::bytes_of(data, size);
  try {
    const sim::Scenario s = sim::parse_scenario(text, "fuzz.json");
    fuzz::check(s.time_limit_ms > 0, "a read scenario has a time limit");
    for (const sim::UserAction& a : s.actions) {
      fuzz::check(a.chat < static_cast<int>(s.chat_windows.size()),
                  "an action names an existing chat window");
    }
  } catch (const sim::ScenarioError& e) {
    fuzz::check(std::string(e.what()).rfind("fuzz.json:", 0) == 0,
                std::string("the message names the file: ") + e.what());
  }
  return 0;
}
