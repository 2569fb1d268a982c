#pragma once
// net/: the core's one HTTPS client. The types a caller fills to ask for one
// exchange, and what it gets back. Each caller states its own limits as data;
// the client owns TLS, the trust store, the protocol rules on every hop, the
// caps and the timeouts.
#include "base/outcome.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantelor {

// Plain http is refused everywhere, except to this machine for a caller that
// serves its tests from a plain loopback server.
enum class PlainHttp { refused, loopback_only };

struct HttpsLimits {
  std::chrono::milliseconds connect{30'000};
  std::chrono::milliseconds total{0};  // 0: no limit; counts every hop
  std::chrono::seconds idle{0};        // 0: none; below `idle_rate` for this long ends the exchange
  long idle_rate = 1;                  // bytes per second
  int max_redirects = 0;               // 0: a redirect is the answer itself
  std::uint64_t max_body_bytes = 1u << 20;
  PlainHttp plain_http = PlainHttp::refused;
  // Connections, TLS sessions and addresses kept for the next request of the
  // process, for callers that send bursts.
  bool share_connections = false;
};

struct HttpsRequest {
  std::string url;
  std::vector<std::string> headers;     // "Name: value"
  std::optional<std::string> post_body;  // a POST with this body; a GET without one
  HttpsLimits limits;
  // Checked while the exchange runs: once true, it is given up.
  const std::atomic<bool>* cancel = nullptr;
};

// The final answer's head: after redirects, before its body.
struct HttpsAnswer {
  long status = 0;  // 0 until a final answer's status line arrived
  std::string reason;
  std::optional<std::uint64_t> length;  // absent when the server announced none
};

// Each returns a failure to stop the exchange with that text.
struct HttpsBodySink {
  std::function<Status(const HttpsAnswer& answer)> on_answer;
  std::function<Status(std::string_view chunk)> on_chunk;
  // After each chunk the sink took: the body's bytes so far and its announced length.
  std::function<void(std::uint64_t received, std::optional<std::uint64_t> length)> on_progress;
};

enum class HttpsFault {
  handler,    // a sink handler stopped it: the text is the handler's own
  cancelled,  // the request's cancel flag was set
  too_large,  // the body passed `max_body_bytes`, or announced it would
  refused,    // a hop broke the protocol rules, or there were too many hops
  transport,  // the connection, TLS or time limits: the transport's own text
};

struct HttpsFailure {
  HttpsFault fault = HttpsFault::transport;
  std::string text;
};

struct HttpsResult {
  HttpsAnswer answer;                   // as far as it arrived
  std::optional<HttpsFailure> failure;  // none: the whole answer arrived
  bool ok() const { return !failure; }
  explicit operator bool() const { return ok(); }
};

}  // namespace vantelor
