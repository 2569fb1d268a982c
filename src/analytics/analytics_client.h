#pragma once
// The core's analytics state: measurement id, secret, client and user ids. Held
// behind one reader-writer lock, only to copy or store values.
#include <optional>
#include <string>

namespace vantelor {

struct AnalyticsState {
  std::string measurement_id;
  std::string api_secret;
  bool debug = false;
  std::optional<std::string> client_id;
  std::optional<std::string> user_id;
};

void init_analytics(const std::string& measurement_id, const std::string& api_secret, bool debug);
void set_analytics_client_id(const std::string& client_id);
std::optional<AnalyticsState> analytics_state();  // none until initialised

// The measurement id and secret when both variables are present and valid UTF-8
// (empty values count); nothing otherwise.
std::optional<std::pair<std::string, std::string>> analytics_from_environment();

}  // namespace vantelor
