// The scripted user: performs a scenario's timed actions through the platform, as a person at
// the desktop would (forms and controls found by name, keys, message boxes, windows).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sim/chat_program.h"
#include "sim/scenario.h"

namespace sim {

// One action done (or that could not be done), for the report and the trace.
struct UserRecord {
  std::uint64_t at_ms = 0;
  std::string what;  // UTF-8: "click Main_f.btnRun"
  bool done = true;
  std::string why;  // UTF-8, when not done: "btnRun is disabled"
};

class ScriptedUser {
 public:
  // chats: the scenario's chat programs, by index (they must outlive the user).
  ScriptedUser(std::vector<UserAction> actions, std::vector<ChatProgram*> chats);
  // Schedules every action at its moment on the desktop's loop.
  void start();
  // Performs one action now.
  void perform(const UserAction& action);
  const std::vector<UserRecord>& records() const { return records_; }

 private:
  void record(std::string what, bool done, std::string why = {});

  std::vector<UserAction> actions_;
  std::vector<ChatProgram*> chats_;
  std::vector<UserRecord> records_;
};

}  // namespace sim
