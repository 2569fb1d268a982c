#include "analytics/analytics_client.h"

#include "net/https_client.h"
#include "analytics/queued_sends.h"
#include "base/logger.h"
#include "base/url_codec.h"
#include "config/app_paths.h"

#include <openssl/evp.h>

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <shared_mutex>

#ifndef VANTELOR_GA4_ENDPOINT
#define VANTELOR_GA4_ENDPOINT "https://www.google-analytics.com"
#endif
#ifndef VANTELOR_GA4_API_SECRET
#define VANTELOR_GA4_API_SECRET ""
#endif

namespace vantelor {
namespace {

constexpr const char* kTarget = "vantelor_lib::analytics::client";
#define ANALYTICS_LOG(level, ...) VANTELOR_LOG_TARGET(::vantelor::LogLevel::level, kTarget, __VA_ARGS__)

std::shared_mutex state_mutex;
AnalyticsState state;  // guarded by state_mutex
std::atomic<long> request_timeout_ms{30'000};

// Our own namespace: the 16 ASCII bytes of the text, taken as a UUID.
constexpr std::string_view kClientIdNamespace = "vantelor-app-ga4";

std::string render_properties(const std::map<std::string, std::string>& properties) {
  std::string out = "{";
  for (const auto& [k, v] : properties) {
    if (out.size() > 1) out += ", ";
    out += "\"" + k + "\": \"" + v + "\"";
  }
  return out + "}";
}

// The secret never reaches a log line, not even inside a transport's error text.
std::string redacted(std::string text, const std::string& secret) {
  if (secret.empty()) return text;
  for (auto at = text.find(secret); at != std::string::npos; at = text.find(secret, at)) {
    text.replace(at, secret.size(), "[redacted]");
  }
  return text;
}

std::int64_t now_micros() {
  const auto since = std::chrono::system_clock::now().time_since_epoch();
  const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(since).count();
  return micros < 0 ? 0 : micros;  // a clock before 1970 must not stop the event
}

}  // namespace

std::string analytics_client_id(std::string_view seed) {
  std::string input(kClientIdNamespace);
  input.append(seed);
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned int length = 0;
  EVP_Digest(input.data(), input.size(), digest.data(), &length, EVP_sha1(), nullptr);
  // The version and variant bits fall in bytes 6 and 8; byte 6 is part of the id.
  digest[6] = static_cast<unsigned char>((digest[6] & 0x0F) | 0x50);
  digest[8] = static_cast<unsigned char>((digest[8] & 0x3F) | 0x80);
  auto word = [&](int at) {
    return (std::uint32_t{digest[at]} << 24) | (std::uint32_t{digest[at + 1]} << 16) |
           (std::uint32_t{digest[at + 2]} << 8) | std::uint32_t{digest[at + 3]};
  };
  return std::to_string(word(0)) + "." + std::to_string(word(4));
}

void init_analytics(const std::string& measurement_id, const std::string& api_secret, bool debug) {
  {
    std::unique_lock lock(state_mutex);
    state.configuration = AnalyticsConfiguration{measurement_id, api_secret, debug};
  }
  ANALYTICS_LOG(Info, "[Analytics] Backend initialized");
}

void set_analytics_client_id(const std::string& seed) {
  const std::string id = analytics_client_id(seed);
  ANALYTICS_LOG(Info, "[Analytics] Client ID set: {} -> {}", seed, id);
  std::unique_lock lock(state_mutex);
  state.client_id = id;
}

void set_analytics_user_id(const std::optional<std::string>& user_id) {
  {
    std::unique_lock lock(state_mutex);
    state.user_id = user_id;
  }
  ANALYTICS_LOG(Info, "[Analytics] User ID set: {}", user_id ? *user_id : std::string("None"));
}

void set_analytics_user_properties(const std::map<std::string, std::string>& properties) {
  {
    std::unique_lock lock(state_mutex);
    state.user_properties = properties;
  }
  ANALYTICS_LOG(Info, "[Analytics] User properties set: {}", render_properties(properties));
}

AnalyticsState analytics_state() {
  std::shared_lock lock(state_mutex);
  return state;
}

void set_analytics_request_timeout(std::chrono::milliseconds timeout) { request_timeout_ms = static_cast<long>(timeout.count()); }

std::string analytics_payload(const AnalyticsState& s, const std::string& event_name,
                              const nlohmann::ordered_json& params, std::int64_t timestamp_micros) {
  nlohmann::ordered_json event_params = params.is_object() ? params : nlohmann::ordered_json::object();
  event_params["engagement_time_msec"] = 100;
  if (s.configuration && s.configuration->debug) event_params["debug_mode"] = 1;
  nlohmann::ordered_json body;
  body["client_id"] = s.client_id;
  if (s.user_id) body["user_id"] = *s.user_id;
  body["timestamp_micros"] = timestamp_micros;
  if (!s.user_properties.empty()) {
    auto& props = body["user_properties"] = nlohmann::ordered_json::object();
    for (const auto& [k, v] : s.user_properties) props[k] = {{"value", v}};
  }
  body["events"] = nlohmann::ordered_json::array({{{"name", event_name}, {"params", std::move(event_params)}}});
  return body.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::string analytics_collect_url(const std::string& endpoint, const AnalyticsConfiguration& c) {
  return endpoint + "/mp/collect?measurement_id=" + percent_encode(c.measurement_id) +
         "&api_secret=" + percent_encode(c.api_secret);
}

namespace {

QueuedSends& queued_sends() {
  static QueuedSends sends;
  return sends;
}

Status send_analytics_event(const AnalyticsState& copy, const std::string& event_name,
                            const std::optional<nlohmann::ordered_json>& params) {
  if (!copy.configuration) {
    ANALYTICS_LOG(Warn, "[Analytics] Not initialized, skipping event: {}", event_name);
    return done();
  }
  if (copy.client_id.empty()) {
    ANALYTICS_LOG(Warn, "[Analytics] Client ID not set, skipping event: {}", event_name);
    return done();
  }
  const std::string body = analytics_payload(copy, event_name, params.value_or(nlohmann::ordered_json::object()), now_micros());
  const std::string endpoint = analytics_endpoint();
  const std::string& secret = copy.configuration->api_secret;
  if (log_enabled(LogLevel::Debug)) {
    ANALYTICS_LOG(Debug, "[Analytics] Sending to: {}/mp/collect (measurement id {})", endpoint, copy.configuration->measurement_id);
    ANALYTICS_LOG(Debug, "[Analytics] Payload: {}", nlohmann::ordered_json::parse(body).dump(2));
  }
  HttpsRequest request;
  request.url = analytics_collect_url(endpoint, *copy.configuration);
  request.post_body = body;
  request.headers = {"Content-Type: application/json"};
  request.limits = {.total = std::chrono::milliseconds(request_timeout_ms.load()), .share_connections = true};
  std::string answer_body;
  const auto response = https_exchange(request, collect_body(answer_body));
  if (!response) {
    std::string error = redacted(response.failure->text, secret);
    ANALYTICS_LOG(Error, "[Analytics] Failed to send event: {}", error);
    return fail(std::move(error));
  }
  if (!answer_body.empty()) {
    std::string status = std::to_string(response.answer.status);
    if (!response.answer.reason.empty()) status += " " + response.answer.reason;
    ANALYTICS_LOG(Debug, "[Analytics] Response ({}): {}", status, redacted(answer_body, secret));
  }
  ANALYTICS_LOG(Debug, "[Analytics] Event sent: {}", event_name);
  return done();
}

}  // namespace

Status track_analytics_event(const std::string& event_name, const std::optional<nlohmann::ordered_json>& params,
                             std::optional<std::int64_t> queued_at) {
  const AnalyticsState copy = analytics_state();
  // An event that is skipped (no configuration or client id yet) is not claimed,
  // so the same entry still goes out once the page is set up.
  if (!queued_at || !copy.configuration || copy.client_id.empty()) return send_analytics_event(copy, event_name, params);
  const std::string key = event_name + '\x1f' + std::to_string(*queued_at) + '\x1f' +
                          params.value_or(nlohmann::ordered_json::object()).dump();
  if (!queued_sends().claim(key)) {
    ANALYTICS_LOG(Debug, "[Analytics] Queued event already sent: {}", event_name);
    return done();
  }
  Status sent = send_analytics_event(copy, event_name, params);
  if (!sent) queued_sends().release(key);
  return sent;
}

std::string analytics_endpoint() {
  auto configured = env_text("VANTELOR_GA4_ENDPOINT");
  std::string endpoint = configured && !configured->empty() ? *configured : std::string(VANTELOR_GA4_ENDPOINT);
  while (!endpoint.empty() && endpoint.back() == '/') endpoint.pop_back();
  return endpoint;
}

std::string analytics_api_secret() {
  if (auto secret = env_text("VITE_GA4_API_SECRET")) return *secret;
  return VANTELOR_GA4_API_SECRET;
}

std::string analytics_measurement_id() {
  if (auto id = env_text("VITE_GA4_MEASUREMENT_ID")) return *id;
  return VANTELOR_GA4_MEASUREMENT_ID;
}

std::optional<std::pair<std::string, std::string>> analytics_from_environment() {
  auto measurement = env_text("VITE_GA4_MEASUREMENT_ID");
  auto secret = env_text("VITE_GA4_API_SECRET");
  if (!measurement || !secret) return std::nullopt;
  return std::make_pair(std::move(*measurement), std::move(*secret));
}

}  // namespace vantelor
