#include "updater/update_check.h"

#include "base/logger.h"
#include "net/https_client.h"
#include "updater/update_request.h"
#include "updater/minisign.h"
#include "updater/update_manifest.h"

namespace vantelor {
namespace {

struct Fetched {
  long status = 0;
  std::string body;
};

// A manifest is a few hundred bytes; an answer that goes on past this is not one,
// and must not take the core's memory with it.
constexpr std::uint64_t kManifestLimitBytes = 1u << 20;

std::string manifest_too_large_text() {
  return "The update manifest is larger than " + std::to_string(kManifestLimitBytes) + " bytes";
}

Outcome<Fetched> fetch_manifest(const std::string& endpoint, const HttpsLimits& limits) {
  Fetched f;
  HttpsBodySink sink;
  sink.on_answer = [&f](const HttpsAnswer& answer) -> Status {
    f.status = answer.status;
    return done();
  };
  // Every answer counts against the cap, read or not: an endless error page holds
  // the check too. Only a 2xx body is read; the status decides the rest.
  sink.on_chunk = [&f](std::string_view chunk) -> Status {
    if (f.status >= 200 && f.status <= 299) f.body.append(chunk);
    return done();
  };
  const auto got = https_exchange(update_request(endpoint, "application/json", limits, kManifestLimitBytes), sink);
  if (!got) return fail(got.failure->fault == HttpsFault::too_large ? manifest_too_large_text() : got.failure->text);
  return f;
}

// The signature must be ours and say which version it was made for.
Status verify_signed_version(const UpdaterSettings& settings, const std::string& signature,
                             const std::string& version) {
  const auto key = parse_minisign_public_key(settings.pubkey);
  if (!key) return fail(key.error());
  const auto sig = parse_minisign_signature(signature);
  if (!sig) return fail(sig.error());
  if (auto verified = verify_trusted_comment(*key, *sig); !verified) return verified;
  if (sig->trusted_comment != signed_version_comment(version)) return fail(kSignedVersionMismatch);
  return done();
}

}  // namespace

std::string signed_version_comment(const std::string& version) { return "version:" + version; }

Outcome<std::optional<UpdateDescription>> check_for_update(const UpdaterSettings& settings,
                                                           const std::string& running_version,
                                                           const HttpsLimits& limits) {
  using Answer = std::optional<UpdateDescription>;
  if (settings.endpoints.empty()) return fail("No update endpoint is configured");
  const auto running = parse_semver(running_version);
  if (!running) return fail("invalid value for the running version: " + running_version);

  const auto fetched = fetch_manifest(settings.endpoints.front(), limits);
  if (!fetched) return fail(fetched.error());
  if (fetched->status == 204) {
    LOG_INFO("[Updater] The update server has no update (204)");
    return Answer();
  }
  if (fetched->status < 200 || fetched->status > 299) {
    LOG_WARN("[Updater] The update server answered {}", fetched->status);
    return fail(kFetchFailed);
  }
  const auto manifest = parse_update_manifest(fetched->body);
  if (!manifest) return fail(manifest.error());
  // An equal or older version is never offered, whatever its notes say.
  if (compare_semver(manifest->version, *running) <= 0) return Answer();

  const auto release = platform_release(manifest->raw, kUpdaterPlatformKey);
  if (!release) return fail(release.error());
  if (auto verified = verify_signed_version(settings, release->signature, manifest->version_text); !verified) {
    LOG_WARN("[Updater] Refusing update {}: {}", manifest->version_text, verified.error());
    return fail(verified.error());
  }

  UpdateDescription d;
  d.current_version = running_version;
  d.version = manifest->version_text;
  d.date = manifest->pub_date;
  d.body = manifest->notes;
  d.raw_json = manifest->raw;
  d.url = release->url;
  d.signature = release->signature;
  return Answer(std::move(d));
}

Json update_description_json(const UpdateDescription& update, std::uint32_t rid) {
  Json out = Json::object();
  out["rid"] = rid;
  out["currentVersion"] = update.current_version;
  out["version"] = update.version;
  out["date"] = update.date ? Json(*update.date) : Json();
  out["body"] = update.body ? Json(*update.body) : Json();
  out["rawJson"] = update.raw_json;
  return out;
}

}  // namespace vantelor
