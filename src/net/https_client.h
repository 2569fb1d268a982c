#pragma once
// One HTTPS exchange: certificates always verified (VANTELOR_CA_FILE, when set,
// is the trust store: a test CA, or a company's), every hop held to the same
// protocol rules, redirects capped, the body capped and streamed to the sink.
#include "net/https_request.h"

namespace vantelor {

HttpsResult https_exchange(const HttpsRequest& request, const HttpsBodySink& sink);

// A sink that keeps the whole body in `body`.
HttpsBodySink collect_body(std::string& body);

}  // namespace vantelor
