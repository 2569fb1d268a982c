#include "shell/terms_record.h"
#include "base/os_error.h"
#include "base/read_limits.h"
#include "base/regular_file.h"
#include "base/utf8.h"

#include "platform/platform.h"
#include "config/app_paths.h"
#include "config/device_identifier.h"
#include "base/atomic_file.h"
#include "base/http_status.h"
#include "base/logger.h"
#include "base/path_quote.h"
#include "net/https_client.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <vector>

namespace vantelor {
namespace fs = std::filesystem;

namespace {

constexpr const char* kAppVersion = "1.0.6";

bool leap(std::int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

}  // namespace

fs::path terms_agreement_path() { return app_paths().terms_record(); }

bool terms_text_agreed(const std::string& text) {
  if (!is_valid_utf8(text)) return false;
  if (text.size() >= 3 && text.compare(0, 3, "\xEF\xBB\xBF") == 0) return false;
  bool duplicate = false;
  std::vector<std::set<std::string>> keys;
  auto check = [&](int, nlohmann::json::parse_event_t event, nlohmann::json& parsed) {
    using E = nlohmann::json::parse_event_t;
    if (event == E::object_start) keys.emplace_back();
    if (event == E::object_end && !keys.empty()) keys.pop_back();
    if (event == E::key && !keys.empty() && !keys.back().insert(parsed.get<std::string>()).second) duplicate = true;
    return true;
  };
  const auto value = nlohmann::json::parse(text, check, false);
  if (duplicate || value.is_discarded() || !value.is_object()) return false;
  for (const char* member : {"version", "agreed_at", "app_version", "platform"}) {
    auto it = value.find(member);
    if (it == value.end() || !it->is_string()) return false;
  }
  return value["version"].get<std::string>() == "v1";
}

bool has_agreed_to_terms() {
  const auto text = read_regular_file(terms_agreement_path(), kSmallRecordFileLimit);
  if (!text) return false;
  return terms_text_agreed(*text);
}

std::string format_utc_timestamp(std::int64_t s) {
  if (s < 0) s = 0;
  std::int64_t days = s / 86400;
  const std::int64_t r = s % 86400;
  std::int64_t year = 1970;
  while (true) {
    const std::int64_t len = leap(year) ? 366 : 365;
    if (days < len) break;
    days -= len;
    ++year;
  }
  const int lengths[] = {31, leap(year) ? 29 : 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  int month = 0;
  while (days >= lengths[month]) days -= lengths[month++];
  return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}Z", year, month + 1, days + 1, r / 3600, (r % 3600) / 60,
                     r % 60);
}

std::string format_utc_timestamp() {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  return format_utc_timestamp(std::chrono::duration_cast<std::chrono::seconds>(now).count());
}

std::string terms_record_text(const TermsAgreement& r) {
  nlohmann::ordered_json j;
  j["version"] = r.version;
  j["agreed_at"] = r.agreed_at;
  j["app_version"] = r.app_version;
  j["platform"] = r.platform;
  return j.dump(2);
}

Status save_terms_agreement_file() {
  const fs::path path = terms_agreement_path();
  std::error_code ec;
  if (path.has_parent_path()) {
    fs::create_directories(path.parent_path(), ec);
    if (ec) return fail("Failed to create config directory: " + os_error_text(ec));
  }
  const std::string text =
      terms_record_text({"v1", format_utc_timestamp(), kAppVersion, platform_name()});
  // Through ".tmp" and a rename: a crash mid-write must not leave a record that
  // reads as no agreement at all.
  if (auto written = write_file_atomically(path, text); !written) {
    return fail("Failed to save terms agreement: " + written.error());
  }
  LOG_INFO("[TERMS] Terms agreement saved to {}", quoted_path(path));
  return done();
}

std::string tos_agree_body(const std::string& device_os, const std::string& device_id) {
  nlohmann::ordered_json j;
  j["device_os"] = device_os;
  j["device_id"] = device_id;
  return j.dump();
}

namespace {

// The ping's outcome as the log tells it.
Status post_tos_agree(const std::string& api_base, const std::string& body) {
  if (api_base.empty()) return fail("Network error: no API address is configured");
  HttpsRequest request;
  request.url = api_base + "/auth/tos-agree";
  request.post_body = body;
  request.headers = {"Content-Type: application/json"};
  request.limits = {.total = std::chrono::seconds(30)};
  std::string response;
  const auto sent = https_exchange(request, collect_body(response));
  if (!sent) return fail("Network error: " + sent.failure->text);
  const long status = sent.answer.status;
  if (status >= 200 && status < 300) return done();
  LOG_WARN("[TERMS] TOS agree event failed ({}): {}", http_status_text(status), response);
  return fail("TOS agree event failed (" + http_status_text(status) + ")");
}

}  // namespace

void send_tos_agree_event(const std::string& api_base) {
  const std::string device_id = device_identifier();
  const std::string device_os = platform_name();
  LOG_INFO("[TERMS] Sending TOS agree event: device_os={}, device_id={}", device_os, device_id);
  if (auto sent = post_tos_agree(api_base, tos_agree_body(device_os, device_id)); !sent) {
    LOG_WARN("[TERMS] Failed to send TOS agree event: {}", sent.error());
  } else {
    LOG_INFO("[TERMS] TOS agree event sent successfully");
  }
}

}  // namespace vantelor
