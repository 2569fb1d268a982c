#include "commands/updater_operations.h"

#include "app/app.h"
#include "base/logger.h"
#include "commands/page_channel.h"
#include "process/self_exec.h"
#include "shell/window_events.h"
#include "updater/update_check.h"
#include "updater/update_install.h"

namespace vantelor {

CommandAnswer check_update(CommandCall&) {
  LOG_INFO("[Updater] Checking for updates");
  auto found = check_for_update(updater_settings_from_env());
  if (!found) {
    LOG_WARN("[Updater] Check failed: {}", found.error());
    return CommandAnswer::error(found.error());
  }
  if (!*found) return CommandAnswer::ok(nullptr);
  LOG_INFO("[Updater] Update {} available", (*found)->version);
  const std::uint32_t rid = keep_pending_update(**found);
  return CommandAnswer::ok(update_description_json(**found, rid));
}

CommandAnswer download_and_install_update(CommandCall& call, std::uint32_t rid, std::uint64_t channel_id) {
  const auto update = pending_update(rid);
  if (!update) return CommandAnswer::error("The update handle " + std::to_string(rid) + " is not valid");
  PageChannel channel(call.app().events, call.window_label(), channel_id);
  LOG_INFO("[Updater] Downloading {} from {}", update->version, update->url);
  auto installer = download_verified_installer(*update, updater_settings_from_env(),
                                               [&channel](const Json& message) { channel.send(message); });
  if (!installer) return CommandAnswer::error(installer.error());
  if (auto installed = install_update(*installer, *update, own_arguments()); !installed) {
    return CommandAnswer::error(installed.error());
  }
  return CommandAnswer::ok(nullptr);
}

CommandAnswer restart_app(CommandCall& call) {
  request_restart(call.app());
  return CommandAnswer::ok(nullptr);
}

}  // namespace vantelor
