#include "analytics/analytics_client.h"

#include "config/app_paths.h"

#include <mutex>
#include <shared_mutex>

namespace vantelor {
namespace {

std::shared_mutex state_mutex;
std::optional<AnalyticsState> state;  // guarded by state_mutex

}  // namespace

void init_analytics(const std::string& measurement_id, const std::string& api_secret, bool debug) {
  std::unique_lock lock(state_mutex);
  AnalyticsState s;
  s.measurement_id = measurement_id;
  s.api_secret = api_secret;
  s.debug = debug;
  if (state) s.client_id = state->client_id;
  state = std::move(s);
}

void set_analytics_client_id(const std::string& client_id) {
  std::unique_lock lock(state_mutex);
  if (state) state->client_id = client_id;
}

std::optional<std::pair<std::string, std::string>> analytics_from_environment() {
  auto measurement = env_text("VITE_GA4_MEASUREMENT_ID");
  auto secret = env_text("VITE_GA4_API_SECRET");
  if (!measurement || !secret) return std::nullopt;
  return std::make_pair(std::move(*measurement), std::move(*secret));
}

std::optional<AnalyticsState> analytics_state() {
  std::shared_lock lock(state_mutex);
  return state;
}

}  // namespace vantelor
