#include "analytics/crash_reporter.h"

#include "base/logger.h"

#include <regex>

namespace vantelor {

std::string release_text() { return std::string("vantelor@") + VANTELOR_VERSION; }

bool crash_endpoint_valid(const std::string& dsn) {
  static const std::regex form(R"(^https://[0-9a-f]{32}@[A-Za-z0-9.\-]+(:[0-9]+)?/[0-9]+$)");
  return std::regex_match(dsn, form);
}

CrashReporter& CrashReporter::instance() {
  static CrashReporter reporter;
  return reporter;
}

void CrashReporter::init(CrashReportSettings settings) {
  std::lock_guard lock(mutex_);
  active_ = crash_endpoint_valid(settings.endpoint);
  settings_ = std::move(settings);
}

bool CrashReporter::active() const {
  std::lock_guard lock(mutex_);
  return active_;
}

void CrashReporter::set_tag(const std::string& key, const std::string& value) {
  std::lock_guard lock(mutex_);
  tags_[key] = value;
}

void CrashReporter::set_user_id(const std::string& id) {
  std::lock_guard lock(mutex_);
  user_id_ = id;
}

void CrashReporter::set_user(const std::string& id, const std::optional<std::string>& email) {
  std::lock_guard lock(mutex_);
  user_id_ = id;
  user_email_ = email;
}

std::optional<std::string> CrashReporter::user_email() const {
  std::lock_guard lock(mutex_);
  return user_email_;
}

void CrashReporter::add_breadcrumb(const std::string& message) {
  std::lock_guard lock(mutex_);
  breadcrumbs_.push_back(message);
  while (breadcrumbs_.size() > settings_.max_breadcrumbs) breadcrumbs_.pop_front();
}

std::map<std::string, std::string> CrashReporter::tags() const {
  std::lock_guard lock(mutex_);
  return tags_;
}

CrashReportSettings CrashReporter::settings() const {
  std::lock_guard lock(mutex_);
  return settings_;
}

void configure_crash_scope(const std::string& device_id, const std::string& platform) {
  auto& r = CrashReporter::instance();
  r.set_user_id(device_id);
  r.set_tag("layer", "backend");
  r.set_tag("device_id", device_id);
  r.set_tag("platform", platform);
  r.set_tag("app_version", "1.0.4");
}

void update_crash_report_user(const std::string& device_id, const std::optional<std::string>& email) {
  CrashReporter& reporter = CrashReporter::instance();
  if (reporter.active()) reporter.set_user(device_id, email);
  // An e-mail address is personal data: the log only says whether one was given.
  VANTELOR_LOG_TARGET(::vantelor::LogLevel::Info, "vantelor_lib::commands::sentry",
                      "[Sentry] Backend user context updated: email={}", email ? "(given)" : "None");
}

}  // namespace vantelor
