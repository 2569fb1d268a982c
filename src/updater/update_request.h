#pragma once
// One GET of the update channel through the core's HTTPS client: the channel's
// own headers, a cap on redirects and the body's cap for what it fetches; the
// time limits are the caller's.
#include "net/https_request.h"

#include <cstdint>
#include <string>

namespace vantelor {

HttpsRequest update_request(const std::string& url, const char* accept, HttpsLimits limits, std::uint64_t max_bytes);

}  // namespace vantelor
