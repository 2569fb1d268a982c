#pragma once
// Where a request may go: the first address and every redirect target alike.
#include "base/outcome.h"
#include "net/https_request.h"

#include <string>

namespace vantelor {

// Refused: a protocol other than https (or plain http to this machine, when the
// caller allows it), and an address that does not parse.
Status check_hop(const std::string& url, PlainHttp plain_http);

// 301, 302, 303, 307 and 308: the answers that name another address to follow.
bool is_redirect_status(long status);

}  // namespace vantelor
