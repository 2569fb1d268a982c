#include "analytics/analytics_client.h"
#include "commands/commands.h"
#include "analytics/crash_reporter.h"
#include "config/device_identifier.h"

namespace vantelor {
namespace {

// The page's "measurementId" and "apiSecret" are decoded for the argument check
// and dropped: the core sends with its own secret, so where it sends (the
// property) is the core's setting too, never a page's choice.
CommandAnswer init_analytics_command(CommandCall& call) {
  (void)call.arg<std::string>("measurementId");
  (void)call.arg<std::string>("apiSecret");
  const bool debug = call.arg<bool>("debug");
  init_analytics(analytics_measurement_id(), analytics_api_secret(), debug);
  return CommandAnswer::ok();
}

CommandAnswer track_event_command(CommandCall& call) {
  const auto name = call.arg<std::string>("eventName");
  const auto params = call.arg<std::optional<JsonObject>>("params");
  std::optional<nlohmann::ordered_json> given;
  if (params) given = params->value;
  const auto queued_at = call.arg<std::optional<std::int64_t>>("queuedAt");
  if (auto sent = track_analytics_event(name, given, queued_at); !sent) return CommandAnswer::error(sent.error());
  return CommandAnswer::ok();
}

}  // namespace

void register_analytics_commands(CommandTable& t) {
  using K = CommandKind;
  t.add("init_analytics", K::Sync,
        {argument<std::string>("measurementId"), argument<std::string>("apiSecret"), argument<bool>("debug")},
        init_analytics_command);
  t.add("set_analytics_client_id", K::Sync, {argument<std::string>("clientId")}, [](CommandCall& call) {
    set_analytics_client_id(call.arg<std::string>("clientId"));
    return CommandAnswer::ok();
  });
  t.add("set_analytics_user_id", K::Sync, {argument<std::optional<std::string>>("userId")}, [](CommandCall& call) {
    set_analytics_user_id(call.arg<std::optional<std::string>>("userId"));
    return CommandAnswer::ok();
  });
  t.add("set_analytics_user_properties", K::Sync, {argument<TextMap>("properties")}, [](CommandCall& call) {
    set_analytics_user_properties(call.arg<TextMap>("properties"));
    return CommandAnswer::ok();
  });
  t.add("track_analytics_event", K::AsyncPool,
        {argument<std::string>("eventName"), argument<std::optional<JsonObject>>("params"),
         argument<std::optional<std::int64_t>>("queuedAt")},
        track_event_command);
  t.add("update_sentry_user_context", K::Sync, {argument<std::optional<std::string>>("email")}, [](CommandCall& call) {
    update_crash_report_user(device_identifier(), call.arg<std::optional<std::string>>("email"));
    return CommandAnswer::ok();
  });
}

}  // namespace vantelor
