#pragma once
// Download and install: the installer is streamed to a temporary file while its
// signature is checked, and only a verified installer reaches the install step.
// This platform's install step is a stand-in: it says what it would run.
#include "base/json.h"
#include "base/outcome.h"
#include "updater/update_check.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vantelor {

// Download events as the page's channel carries them: {"event": "Started",
// "data": {"contentLength": n|null}}, {"event": "Progress", "data": {"chunkLength": n}},
// {"event": "Finished"}.
using UpdateEventSink = std::function<void(const Json& message)>;

struct VerifiedInstaller {
  std::filesystem::path path;  // removed by its owner once installed
};

Outcome<VerifiedInstaller> download_verified_installer(const UpdateDescription& update, const UpdaterSettings& settings,
                                                       const UpdateEventSink& on_event,
                                                       const HttpsLimits& limits = {.connect = std::chrono::seconds(30),
                                                                                    .total = std::chrono::seconds(0),
                                                                                    .idle = std::chrono::seconds(60)});

// The command line the installer would be started with (passive mode, the
// program's present arguments handed on for its next start).
std::vector<std::string> installer_command(const std::filesystem::path& installer, const std::string& url,
                                           const std::vector<std::string>& program_args);

// Logs the installer's command line and removes the file: nothing is run here.
Status install_update(const VerifiedInstaller& installer, const UpdateDescription& update,
                      const std::vector<std::string>& program_args);

// Checked updates by handle, until their download is asked for.
std::uint32_t keep_pending_update(UpdateDescription update);
std::optional<UpdateDescription> pending_update(std::uint32_t rid);

}  // namespace vantelor
