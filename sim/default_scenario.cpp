// The built-in default scenario: the shipped settings file's search finds the shop's item on the
// third result page; comparisons, the main item with every shot and other items of the shop
// follow, and the canned chat ends the run.
#include "sim/default_scenario.h"

namespace sim {

const char* const kDefaultScenarioJson = R"json({
  "description": "The shipped settings: search, comparisons, the shop's item with every shot, other items, canned chat",
  "desktop": { "screen": [1366, 768], "taskbar": 40, "start": "2014-05-01 08:30:00", "seed": 1 },
  "site": { "page_size": "real" },
  "chat_windows": [
    { "kind": "qq", "name": "验货小组" },
    { "kind": "wangwang", "name": "暮云裁衣坊掌柜" }
  ],
  "actions": [
    { "at": "3s", "do": "click", "form": "Main_f", "control": "btnRun" }
  ],
  "time_limit": "60:00"
})json";

}  // namespace sim
