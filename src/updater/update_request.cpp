#include "updater/update_request.h"

namespace vantelor {

HttpsRequest update_request(const std::string& url, const char* accept, HttpsLimits limits, std::uint64_t max_bytes) {
  limits.max_redirects = 10;
  limits.max_body_bytes = max_bytes;
  HttpsRequest request;
  request.url = url;
  request.headers = {std::string("Accept: ") + accept, "User-Agent: vantelor/" VANTELOR_VERSION};
  request.limits = limits;
  return request;
}

}  // namespace vantelor
