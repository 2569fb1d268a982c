#include "commands/commands.h"
#include "commands/pending.h"

namespace vantelor {

void register_analytics_commands(CommandTable& t) {
  using K = CommandKind;
  add_pending<std::string, std::string, bool>(t, "init_analytics", K::Sync, {"measurementId", "apiSecret", "debug"});
  add_pending<std::string>(t, "set_analytics_client_id", K::Sync, {"clientId"});
  add_pending<std::optional<std::string>>(t, "set_analytics_user_id", K::Sync, {"userId"});
  add_pending<TextMap>(t, "set_analytics_user_properties", K::Sync, {"properties"});
  add_pending<std::string, std::optional<JsonObject>>(t, "track_analytics_event", K::Async, {"eventName", "params"});
  add_pending<std::optional<std::string>>(t, "update_sentry_user_context", K::Sync, {"email"});
}

}  // namespace vantelor
