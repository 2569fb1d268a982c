#pragma once
// One streamed HTTPS GET for the update channel: certificates always verified,
// redirects kept on HTTPS, and limits so a peer that stops answering cannot hold
// a check or a download forever.
#include "base/outcome.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantelor {

struct HttpsGetLimits {
  std::chrono::seconds connect{30};
  std::chrono::seconds total{0};  // 0: no limit on the whole transfer
  std::chrono::seconds idle{60};  // no byte received for this long ends it
};

// Each returns a failure to stop the transfer with that text.
struct HttpsGetHandlers {
  // Once the final answer's headers are in; `length` is absent when the server sends none.
  std::function<Status(long status, std::optional<std::uint64_t> length)> on_answer;
  std::function<Status(std::string_view chunk)> on_chunk;
};

// Failure: a handler's text, or the transport's own message.
Status https_get(const std::string& url, const std::vector<std::string>& headers, const HttpsGetLimits& limits,
                 const HttpsGetHandlers& handlers);

}  // namespace vantelor
