#include "analytics/crash_reporter.h"

#include "base/logger.h"
#include "base/report_text.h"
#include "config/app_paths.h"


#ifndef VANTELOR_CRASH_ENDPOINT
#define VANTELOR_CRASH_ENDPOINT ""
#endif

namespace vantelor {

std::string release_text() { return std::string("vantelor@") + VANTELOR_VERSION; }

bool crash_endpoint_valid(const std::string& dsn) { return parse_crash_dsn(dsn).has_value(); }

namespace {

double now_seconds() {
  const auto since = std::chrono::system_clock::now().time_since_epoch();
  return std::chrono::duration<double>(since).count();
}

}  // namespace

std::string crash_endpoint_setting() {
  if (auto configured = env_text("VANTELOR_CRASH_ENDPOINT")) return *configured;
  return VANTELOR_CRASH_ENDPOINT;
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
  breadcrumbs_.push_back({now_seconds(), message});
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

std::string CrashReporter::active_endpoint() const {
  std::lock_guard lock(mutex_);
  return active_ ? settings_.endpoint : std::string();
}

CrashEvent CrashReporter::scoped_event(const std::string& level) const {
  CrashEvent event;
  event.event_id = new_crash_event_id();
  event.timestamp = now_seconds();
  event.level = level;
  event.release = settings_.release;
  event.environment = settings_.environment;
  event.tags = tags_;
  event.user_id = user_id_;
  event.user_email = user_email_;
  event.breadcrumbs.assign(breadcrumbs_.begin(), breadcrumbs_.end());
  return event;
}

std::optional<CrashDelivery> CrashReporter::delivery_for(const CrashEvent& event) const {
  const auto dsn = parse_crash_dsn(settings_.endpoint);
  if (!dsn) return std::nullopt;
  return CrashDelivery{crash_envelope_url(*dsn), crash_auth_header(*dsn, "vantelor.core/" VANTELOR_VERSION),
                       crash_envelope(event, settings_.endpoint, now_seconds())};
}

void CrashReporter::capture_message(const std::string& message, const std::string& level) {
  std::lock_guard lock(mutex_);
  if (!active_) return;
  CrashEvent event = scoped_event(level);
  event.message = reportable_text(message);
  auto delivery = delivery_for(event);
  if (!delivery) return;
  if (!transport_) transport_ = std::make_unique<CrashTransport>();
  transport_->enqueue(std::move(*delivery));
}

bool CrashReporter::deliver_fatal(const std::function<void(CrashEvent&)>& fill, std::chrono::milliseconds timeout) {
  std::optional<CrashDelivery> delivery;
  {
    std::lock_guard lock(mutex_);
    if (!active_) return false;
    CrashEvent event = scoped_event("fatal");
    fill(event);
    delivery = delivery_for(event);
  }
  // Not under the lock: the report may take seconds, and other threads may still report.
  return delivery && CrashTransport::send_now(*delivery, timeout);
}

bool CrashReporter::capture_final_message(const std::string& message, std::chrono::milliseconds timeout) {
  return deliver_fatal([&](CrashEvent& e) { e.message = reportable_text(message); }, timeout);
}

bool CrashReporter::capture_fatal(const std::string& type, const std::string& value, std::vector<CrashFrame> frames,
                                  std::vector<CrashModule> modules, std::chrono::milliseconds timeout) {
  return deliver_fatal(
      [&](CrashEvent& e) {
        e.exception_type = type;
        e.exception_value = reportable_text(value);
        // The unwinder names each frame's image by its path ("/home/…/vantelor(+0x1a)"),
        // and the images are listed by path: the names are enough to read a stack.
        for (CrashFrame& f : frames) {
          const std::size_t open = f.function.find('(');
          f.function = file_name_only(f.function.substr(0, open)) + (open == std::string::npos ? "" : f.function.substr(open));
        }
        for (CrashModule& m : modules) m.code_file = file_name_only(m.code_file);
        e.frames = std::move(frames);
        e.modules = std::move(modules);
      },
      timeout);
}

void configure_crash_scope(const std::string& device_id, const std::string& platform) {
  auto& r = CrashReporter::instance();
  r.set_user_id(device_id);
  r.set_tag("layer", "backend");
  r.set_tag("device_id", device_id);
  r.set_tag("platform", platform);
  r.set_tag("app_version", VANTELOR_VERSION);
}

void update_crash_report_user(const std::string& device_id, const std::optional<std::string>& email) {
  CrashReporter& reporter = CrashReporter::instance();
  if (reporter.active()) reporter.set_user(device_id, email);
  // An e-mail address is personal data: the log only says whether one was given.
  VANTELOR_LOG_TARGET(::vantelor::LogLevel::Info, "vantelor_lib::commands::sentry",
                      "[Sentry] Backend user context updated: email={}", email ? "(given)" : "None");
}

}  // namespace vantelor
