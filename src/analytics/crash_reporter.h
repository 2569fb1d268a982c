#pragma once
// analytics/: the usage-analytics state and the crash-report client.
// Our small crash-report client: it keeps its settings, the scope's tags, user and
// the last breadcrumbs, and sends each report as one envelope to the endpoint.
// It is inactive when no endpoint is configured (the default): nothing is sent.
#include "analytics/crash_envelope.h"
#include "analytics/crash_transport.h"

#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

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

// The endpoint to start with: VANTELOR_CRASH_ENDPOINT from the environment when
// present (an empty value turns reporting off), else the build setting.
std::string crash_endpoint_setting();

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
  // The endpoint in use, empty while inactive: what pages and their CSP are given.
  std::string active_endpoint() const;

  // A report of a message ("error", "warning", "info") with the scope as it is now.
  // Sent in the background; nothing while inactive.
  void capture_message(const std::string& message, const std::string& level = "error");
  // A fatal report, sent before returning (the process is about to end). False
  // when inactive or not delivered within the timeout.
  // A message report of a process about to end, sent before returning.
  bool capture_final_message(const std::string& message, std::chrono::milliseconds timeout);
  bool capture_fatal(const std::string& type, const std::string& value, std::vector<CrashFrame> frames,
                     std::vector<CrashModule> modules, std::chrono::milliseconds timeout);

 private:
  CrashEvent scoped_event(const std::string& level) const;  // mutex_ held
  std::optional<CrashDelivery> delivery_for(const CrashEvent& event) const;  // mutex_ held
  bool deliver_fatal(const std::function<void(CrashEvent&)>& fill, std::chrono::milliseconds timeout);

  mutable std::mutex mutex_;
  CrashReportSettings settings_;          // guarded by mutex_
  bool active_ = false;                   // guarded by mutex_
  std::map<std::string, std::string> tags_;  // guarded by mutex_
  std::string user_id_;                   // guarded by mutex_
  std::optional<std::string> user_email_;  // guarded by mutex_
  std::deque<CrashBreadcrumb> breadcrumbs_;  // guarded by mutex_
  std::unique_ptr<CrashTransport> transport_;  // guarded by mutex_; made on the first report
};

// Tags the scope: layer "backend", the device identifier, platform and version.
// Replaces the scope's user with the device id and the given e-mail (only while
// the client is active) and logs that it did, without the address itself.
void update_crash_report_user(const std::string& device_id, const std::optional<std::string>& email);

void configure_crash_scope(const std::string& device_id, const std::string& platform);

}  // namespace vantelor
