#pragma once
// The process's one cache of connections, TLS sessions and addresses, for the
// requests that ask to share it: a burst of posts pays one handshake, not one each.
#include <curl/curl.h>

namespace vantelor {

// Null when libcurl could not make one; the request then runs on its own.
CURLSH* shared_connections();

}  // namespace vantelor
