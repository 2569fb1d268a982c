#include "app/app.h"
#include "app/runtime.h"
#include "commands/commands.h"
#include "shell/shell_state.h"
#include "shell/terms_record.h"
#include "shell/window_events.h"
#include "config/device_identifier.h"
#include "base/logger.h"


namespace vantelor {
namespace {

CommandAnswer save_terms_agreement(CommandCall& call) {
  App& app = call.app();
  if (auto saved = save_terms_agreement_file(); !saved) return CommandAnswer::error(saved.error());
  app.shell->agreed_this_run = true;
  app.runtime.post_async([base = app.shell->api_base] { send_tos_agree_event(base); });
  return CommandAnswer::ok();
}

CommandAnswer exit_app(CommandCall& call) {
  LOG_INFO("[TERMS] User declined terms of service, exiting application");
  request_exit(call.app(), 0);
  return CommandAnswer::ok();
}

}  // namespace

void register_terms_commands(CommandTable& t) {
  using K = CommandKind;
  t.add("save_terms_agreement", K::Async, save_terms_agreement);
  t.add("exit_app", K::Async, exit_app);
  t.add("get_device_identifier", K::Async, [](CommandCall&) { return CommandAnswer::ok(Json(device_identifier())); });
}

}  // namespace vantelor
