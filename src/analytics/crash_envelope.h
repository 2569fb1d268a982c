#pragma once
// What one crash report looks like on the wire: the service's envelope (a header
// line, an item header line, the event), and where it goes for a given DSN.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vantelor {

// "https://<key>@<host>[:port]/<project>" taken apart.
struct CrashDsn {
  std::string public_key;
  std::string host;  // with the port when one is given
  std::string project;
};

std::optional<CrashDsn> parse_crash_dsn(const std::string& dsn);

// The envelope address of a project: https://host/api/<project>/envelope/.
std::string crash_envelope_url(const CrashDsn& dsn);

// The authentication header value the service asks of every envelope.
std::string crash_auth_header(const CrashDsn& dsn, const std::string& client_name);

struct CrashBreadcrumb {
  double timestamp = 0;  // seconds since 1970
  std::string message;
};

struct CrashFrame {
  std::string function;  // symbol text as the unwinder gives it
  std::string instruction_addr;  // "0x…"
};

struct CrashModule {
  std::string code_file;
  std::string image_addr;  // "0x…"
};

// One report: either a message or an exception, with the scope copied at the
// moment it was taken.
struct CrashEvent {
  std::string event_id;  // 32 lower-case hex digits
  double timestamp = 0;
  std::string level;     // "error", "fatal", "warning", "info"
  std::string message;   // a message report
  std::string exception_type;  // an exception report when not empty
  std::string exception_value;
  std::vector<CrashFrame> frames;    // innermost first, as the unwinder gives them
  std::vector<CrashModule> modules;  // the loaded images of a fatal report
  std::string release;
  std::string environment;
  std::map<std::string, std::string> tags;
  std::string user_id;
  std::optional<std::string> user_email;
  std::vector<CrashBreadcrumb> breadcrumbs;
};

std::string new_crash_event_id();

nlohmann::ordered_json crash_event_json(const CrashEvent& event);

// The three lines the service reads: envelope header, item header, event.
std::string crash_envelope(const CrashEvent& event, const std::string& dsn, double sent_at);

}  // namespace vantelor
