#pragma once
// Routes each command request to its body: synchronous commands on the event loop,
// one at a time in arrival order; asynchronous ones on the async runtime.
// Window events and timers run on the same loop, so a synchronous command never
// runs beside them (answering one on the thread that read it would be quicker,
// but it raced the window events that share its state).
#include "commands/command.h"

#include <functional>

namespace vantelor {

using Responder = std::function<void(CommandAnswer)>;

class Dispatcher {
 public:
  Dispatcher(const CommandTable& table, App& app) : table_(table), app_(app) {}

  // False, without answering, for a name that is no command.
  bool invoke_handler(CommandRequest request, Responder respond);

 private:
  const CommandTable& table_;
  App& app_;
};

}  // namespace vantelor
