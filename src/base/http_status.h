#pragma once
// The standard reason phrases of HTTP status codes, for texts that show a peer's
// answer ("503 Service Unavailable").
#include <optional>
#include <string>
#include <string_view>

namespace vantelor {

// The registered phrase of `code`; nothing for an unassigned code.
std::optional<std::string_view> http_reason_phrase(long code);

// "404 Not Found"; "599 <unknown status code>" for an unassigned code.
std::string http_status_text(long code);

}  // namespace vantelor
