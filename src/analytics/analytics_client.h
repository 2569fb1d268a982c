#pragma once
// The core's analytics state: measurement id, secret, client and user ids, user
// properties. Held behind one reader-writer lock, only to copy or store values,
// never across a request.
#include "base/outcome.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace vantelor {

struct AnalyticsConfiguration {
  std::string measurement_id;
  std::string api_secret;
  bool debug = false;
};

struct AnalyticsState {
  std::optional<AnalyticsConfiguration> configuration;  // events are skipped while absent
  std::string client_id;                                // events are skipped while empty
  std::optional<std::string> user_id;
  std::map<std::string, std::string> user_properties;
};

void init_analytics(const std::string& measurement_id, const std::string& api_secret, bool debug);
void set_analytics_client_id(const std::string& seed);
void set_analytics_user_id(const std::optional<std::string>& user_id);
void set_analytics_user_properties(const std::map<std::string, std::string>& properties);
AnalyticsState analytics_state();

// The GA client id made from a seed (the device identifier): a name-based UUID
// in our own namespace, its first two 32-bit words as "high.low".
std::string analytics_client_id(std::string_view seed);

// The compact request body, members in the order the service documents.
std::string analytics_payload(const AnalyticsState& state, const std::string& event_name,
                              const nlohmann::ordered_json& params, std::int64_t timestamp_micros);

// The collection address with both query values percent-encoded.
std::string analytics_collect_url(const std::string& endpoint, const AnalyticsConfiguration& configuration);

// One event, one request. Succeeds when sent (any status) or skipped; fails with
// the transport's error text when no answer came. An event from a page's offline
// queue carries the time it was queued (ms): the same entry is sent once, however
// many pages flush it.
Status track_analytics_event(const std::string& event_name, const std::optional<nlohmann::ordered_json>& params,
                             std::optional<std::int64_t> queued_at = std::nullopt);

// How long one request may take in all, so a stalled connection cannot keep a
// caller waiting. Tests shorten it.
void set_analytics_request_timeout(std::chrono::milliseconds timeout);

// The service's base address: VANTELOR_GA4_ENDPOINT from the environment, else
// the build setting of the same name.
std::string analytics_endpoint();

// The secret is the core's alone: VITE_GA4_API_SECRET from the environment
// (an empty value counts), else the build setting VANTELOR_GA4_API_SECRET.
std::string analytics_api_secret();

// The property the core sends to, as the secret: VITE_GA4_MEASUREMENT_ID from
// the environment, else the build setting VANTELOR_GA4_MEASUREMENT_ID.
std::string analytics_measurement_id();

// The measurement id and secret when both variables are present and valid UTF-8
// (empty values count); nothing otherwise.
std::optional<std::pair<std::string, std::string>> analytics_from_environment();

}  // namespace vantelor
