#include "updater/update_install.h"

#include "base/atomic_file.h"
#include "base/http_status.h"
#include "base/logger.h"
#include "net/https_client.h"
#include "updater/update_request.h"
#include "updater/minisign.h"

#include <map>
#include <mutex>

namespace vantelor {
namespace fs = std::filesystem;
namespace {

bool ends_with(const std::string& s, std::string_view tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// The path of the address, without query or fragment, in lower case.
std::string url_path(const std::string& url) {
  std::string path = url.substr(0, url.find_first_of("?#"));
  for (char& c : path) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return path;
}

bool is_windows_installer_package(const std::string& url) { return ends_with(url_path(url), ".msi"); }

std::string quoted_list(const std::vector<std::string>& parts) {
  std::string out;
  for (const auto& p : parts) out += (out.empty() ? "" : " ") + ("\"" + p + "\"");
  return out;
}

constexpr std::size_t kKeptUpdates = 16;

struct PendingUpdates {
  std::mutex mutex;
  std::uint32_t next = 1;
  std::map<std::uint32_t, UpdateDescription> by_rid;
};

PendingUpdates& pending() {
  static PendingUpdates p;
  return p;
}

}  // namespace

Outcome<VerifiedInstaller> download_verified_installer(const UpdateDescription& update, const UpdaterSettings& settings,
                                                       const UpdateEventSink& on_event, const HttpsLimits& limits) {
  const auto key = parse_minisign_public_key(settings.pubkey);
  if (!key) return fail(key.error());
  const auto sig = parse_minisign_signature(update.signature);
  if (!sig) return fail(sig.error());
  MinisignVerifier verifier(*key, *sig);

  const std::string suffix = is_windows_installer_package(update.url) ? ".msi" : ".exe";
  auto temp = TempFile::create_unique_beside(fs::temp_directory_path() / ("vantelor-update-" + update.version + suffix));
  if (!temp) return fail("Failed to create the installer file: " + temp.error());

  const std::string too_large = "The installer is larger than " + std::to_string(settings.installer_limit_bytes) + " bytes";
  std::optional<std::uint64_t> announced;
  std::uint64_t received = 0;
  HttpsBodySink sink;
  sink.on_answer = [&](const HttpsAnswer& answer) -> Status {
    if (answer.status < 200 || answer.status > 299) {
      return fail("Download request failed with status: " + http_status_text(answer.status));
    }
    announced = answer.length;
    on_event(Json{{"event", "Started"}, {"data", {{"contentLength", answer.length ? Json(*answer.length) : Json()}}}});
    return done();
  };
  sink.on_chunk = [&](std::string_view chunk) -> Status {
    received += chunk.size();
    if (announced && received > *announced) return fail("The installer is longer than its announced length");
    verifier.update(chunk.data(), chunk.size());
    if (auto written = temp->write_all(chunk); !written) return fail("Failed to write the installer: " + written.error());
    on_event(Json{{"event", "Progress"}, {"data", {{"chunkLength", chunk.size()}}}});
    return done();
  };
  const auto request = update_request(update.url, "application/octet-stream", limits, settings.installer_limit_bytes);
  if (const auto got = https_exchange(request, sink); !got) {
    const std::string text = got.failure->fault == HttpsFault::too_large ? too_large : got.failure->text;
    LOG_WARN("[Updater] Download of {} failed: {}", update.version, text);
    return fail(text);
  }
  on_event(Json{{"event", "Finished"}});

  if (auto verified = verifier.finish(); !verified) {
    LOG_WARN("[Updater] The installer of {} failed its signature check; it is not installed", update.version);
    return fail(verified.error());
  }
  if (auto synced = temp->sync_and_close(); !synced) return fail("Failed to write the installer: " + synced.error());
  VerifiedInstaller out{temp->path()};
  temp->keep();
  return out;
}

std::vector<std::string> installer_command(const fs::path& installer, const std::string& url,
                                           const std::vector<std::string>& program_args) {
  std::string joined;
  for (const auto& a : program_args) joined += (joined.empty() ? "" : " ") + a;
  if (is_windows_installer_package(url)) {
    return {"msiexec.exe", "/i", installer.string(), "/passive", "/promptrestart", "AUTOLAUNCHAPP=True",
            "LAUNCHAPPARGS=" + joined};
  }
  std::vector<std::string> cmd = {installer.string(), "/P", "/R", "/UPDATE", "/ARGS"};
  cmd.insert(cmd.end(), program_args.begin(), program_args.end());
  return cmd;
}

Status install_update(const VerifiedInstaller& installer, const UpdateDescription& update,
                      const std::vector<std::string>& program_args) {
  LOG_INFO("[Updater] Verified installer of {}; this platform does not run it. Would run: {}", update.version,
           quoted_list(installer_command(installer.path, update.url, program_args)));
  std::error_code ec;
  fs::remove(installer.path, ec);
  return done();
}

std::uint32_t keep_pending_update(UpdateDescription update) {
  auto& p = pending();
  std::lock_guard lock(p.mutex);
  const std::uint32_t rid = p.next++;
  p.by_rid.emplace(rid, std::move(update));
  // Every check makes one; only the recent ones can still be asked for.
  while (p.by_rid.size() > kKeptUpdates) p.by_rid.erase(p.by_rid.begin());
  return rid;
}

std::optional<UpdateDescription> pending_update(std::uint32_t rid) {
  auto& p = pending();
  std::lock_guard lock(p.mutex);
  const auto it = p.by_rid.find(rid);
  if (it == p.by_rid.end()) return std::nullopt;
  return it->second;
}

}  // namespace vantelor
