#pragma once
// Routes each command request to its body: synchronous commands one at a time in
// arrival order, asynchronous ones on the async runtime.
//
// A synchronous command that arrives while none runs and none waits runs at once on
// the thread that read it, so a small command costs no hand-off to another thread
// and back; otherwise it queues on the event loop behind the ones before it.
#include "commands/command.h"

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>

namespace vantelor {

using Responder = std::function<void(CommandAnswer)>;

class Dispatcher {
 public:
  Dispatcher(const CommandTable& table, App& app) : table_(table), app_(app) {}

  // False, without answering, for a name that is no command. The answer may be
  // given before this returns (on the caller's thread) or later on another thread.
  bool invoke_handler(CommandRequest request, Responder respond);

 private:
  void run_synchronous_in_turn(const CommandEntry& entry, const CommandRequest& request, const Responder& respond);

  const CommandTable& table_;
  App& app_;
  // The turn of the synchronous commands.
  std::mutex turn_mutex_;
  std::condition_variable turn_free_;
  bool running_ = false;     // guarded by turn_mutex_: a synchronous command runs
  std::size_t waiting_ = 0;  // guarded by turn_mutex_: queued on the event loop
};

}  // namespace vantelor
