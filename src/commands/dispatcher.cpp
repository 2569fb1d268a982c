#include "commands/dispatcher.h"

#include "app/app.h"
#include "app/runtime.h"

#include <memory>

namespace vantelor {

bool Dispatcher::invoke_handler(CommandRequest request, Responder respond) {
  const CommandEntry* entry = table_.find(request.name);
  if (!entry) return false;
  auto shared = std::make_shared<CommandRequest>(std::move(request));
  auto job = [entry, shared, respond = std::move(respond), &app = app_] {
    respond(run_command(*entry, *shared, app));
  };
  if (entry->kind == CommandKind::Sync) {
    app_.runtime.post_to_event_loop(std::move(job));
  } else if (entry->kind == CommandKind::Window) {
    app_.runtime.post_to_shell_queue(std::move(job));
  } else {
    app_.runtime.post_async(std::move(job));
  }
  return true;
}

}  // namespace vantelor
