#pragma once
// analytics/: the usage-analytics state and the crash-report client.
// Our small crash-report client: it keeps its settings, the scope's tags and the
// last breadcrumbs, and is inactive when no endpoint is configured (the default).
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace vantelor {

struct CrashReportSettings {
  std::string endpoint;  // DSN "https://<32 hex>@host/<project>"; a build setting
  std::string release;   // "vantelor@1.0.6"
  std::string environment = "production";
  double sample_rate = 1.0;
  double traces_sample_rate = 0.0;
  std::size_t max_breadcrumbs = 100;
};

// "vantelor@" + the package version.
std::string release_text();

// Whether a DSN has the form the service accepts.
bool crash_endpoint_valid(const std::string& dsn);

class CrashReporter {
 public:
  static CrashReporter& instance();

  void init(CrashReportSettings settings);
  bool active() const;
  void set_tag(const std::string& key, const std::string& value);
  void set_user_id(const std::string& id);
  // The whole user at once: the id and, when given, the e-mail address.
  void set_user(const std::string& id, const std::optional<std::string>& email);
  std::optional<std::string> user_email() const;
  void add_breadcrumb(const std::string& message);
  std::map<std::string, std::string> tags() const;
  CrashReportSettings settings() const;

 private:
  mutable std::mutex mutex_;
  CrashReportSettings settings_;          // guarded by mutex_
  bool active_ = false;                   // guarded by mutex_
  std::map<std::string, std::string> tags_;  // guarded by mutex_
  std::string user_id_;                   // guarded by mutex_
  std::optional<std::string> user_email_;  // guarded by mutex_
  std::deque<std::string> breadcrumbs_;   // guarded by mutex_
};

// Tags the scope: layer "backend", the device identifier, platform and version.
// Replaces the scope's user with the device id and the given e-mail (only while
// the client is active) and logs that it did, without the address itself.
void update_crash_report_user(const std::string& device_id, const std::optional<std::string>& email);

void configure_crash_scope(const std::string& device_id, const std::string& platform);

}  // namespace vantelor
