#pragma once
// The transport's gate: the per-launch token (cookie or header), our own Host and,
// when present, our own Origin. Checked before any route runs.
#include "server/http_types.h"

#include <string>
#include <string_view>

namespace vantelor {

struct AccessPolicy {
  std::string token;
  std::uint16_t port = 0;
};

enum class AccessVerdict { Allowed, Forbidden, Bootstrap };

// Bootstrap: a page address carrying "vantelor_token=<token>" in its query, which
// the server answers with the cookie and a redirect to the same address without it.
AccessVerdict check_access(const HttpRequest& req, const AccessPolicy& policy);

// The target with the bootstrap parameter removed.
std::string strip_token_param(std::string_view target);
// Where a bootstrap request is sent on: the target without the parameter, and
// always a path on our own origin.
std::string bootstrap_location(std::string_view target);
std::string token_cookie(const AccessPolicy& policy);
// The cookie's name; its attributes are token_cookie's.
std::string_view token_cookie_name();

bool constant_time_equal(std::string_view a, std::string_view b);

}  // namespace vantelor
