#include "analytics/crash_envelope.h"
#include "base/rfc3339.h"

#include <fmt/format.h>

#include <chrono>
#include <ctime>
#include <random>
#include <regex>

namespace vantelor {
namespace {

std::string iso_time(double seconds) {
  using namespace std::chrono;
  const auto whole = static_cast<std::time_t>(seconds);
  const int millis = static_cast<int>((seconds - static_cast<double>(whole)) * 1000.0);
  return rfc3339_utc_millis(system_clock::time_point(std::chrono::seconds(whole) + milliseconds(millis < 0 ? 0 : millis)));
}

}  // namespace

std::optional<CrashDsn> parse_crash_dsn(const std::string& dsn) {
  static const std::regex form(R"(^https://([0-9a-f]{32})@([A-Za-z0-9.\-]+(:[0-9]+)?)/([0-9]+)$)");
  std::smatch m;
  if (!std::regex_match(dsn, m, form)) return std::nullopt;
  return CrashDsn{m[1].str(), m[2].str(), m[4].str()};
}

std::string crash_envelope_url(const CrashDsn& dsn) {
  return "https://" + dsn.host + "/api/" + dsn.project + "/envelope/";
}

std::string crash_auth_header(const CrashDsn& dsn, const std::string& client_name) {
  return "Sentry sentry_version=7, sentry_client=" + client_name + ", sentry_key=" + dsn.public_key;
}

std::string new_crash_event_id() {
  thread_local std::mt19937_64 random{std::random_device{}()};
  return fmt::format("{:016x}{:016x}", random(), random());
}

nlohmann::ordered_json crash_event_json(const CrashEvent& e) {
  using J = nlohmann::ordered_json;
  J out;
  out["event_id"] = e.event_id;
  out["timestamp"] = e.timestamp;
  out["platform"] = "native";
  out["level"] = e.level;
  out["logger"] = "vantelor.core";
  out["release"] = e.release;
  out["environment"] = e.environment;
  if (!e.exception_type.empty()) {
    J value{{"type", e.exception_type}, {"value", e.exception_value}};
    if (!e.frames.empty()) {
      J frames = J::array();
      // The service wants the innermost frame last.
      for (auto it = e.frames.rbegin(); it != e.frames.rend(); ++it) {
        frames.push_back({{"function", it->function}, {"instruction_addr", it->instruction_addr}});
      }
      value["stacktrace"] = {{"frames", std::move(frames)}};
    }
    value["mechanism"] = {{"type", "terminate"}, {"handled", false}};
    out["exception"] = {{"values", J::array({std::move(value)})}};
  } else {
    out["message"] = {{"formatted", e.message}};
  }
  out["tags"] = J::object();
  for (const auto& [k, v] : e.tags) out["tags"][k] = v;
  J user{{"id", e.user_id}};
  if (e.user_email) user["email"] = *e.user_email;
  out["user"] = std::move(user);
  if (!e.breadcrumbs.empty()) {
    J values = J::array();
    for (const auto& b : e.breadcrumbs) values.push_back({{"timestamp", b.timestamp}, {"message", b.message}});
    out["breadcrumbs"] = {{"values", std::move(values)}};
  }
  if (!e.modules.empty()) {
    J images = J::array();
    for (const auto& m : e.modules) images.push_back({{"type", "elf"}, {"code_file", m.code_file}, {"image_addr", m.image_addr}});
    out["debug_meta"] = {{"images", std::move(images)}};
  }
  out["sdk"] = {{"name", "vantelor.core"}, {"version", VANTELOR_VERSION}};
  return out;
}

std::string crash_envelope(const CrashEvent& event, const std::string& dsn, double sent_at) {
  using J = nlohmann::ordered_json;
  const auto replace = J::error_handler_t::replace;
  const std::string payload = crash_event_json(event).dump(-1, ' ', false, replace);
  const J header{{"event_id", event.event_id}, {"dsn", dsn}, {"sent_at", iso_time(sent_at)}};
  const J item{{"type", "event"}, {"length", payload.size()}, {"content_type", "application/json"}};
  return header.dump(-1, ' ', false, replace) + "\n" + item.dump() + "\n" + payload + "\n";
}

}  // namespace vantelor
