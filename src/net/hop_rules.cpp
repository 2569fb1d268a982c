#include "net/hop_rules.h"

#include <arpa/inet.h>
#include <curl/curl.h>

#include <memory>

namespace vantelor {
namespace {

struct UrlDeleter {
  void operator()(CURLU* u) const { curl_url_cleanup(u); }
};
struct PartDeleter {
  void operator()(char* p) const { curl_free(p); }
};

std::optional<std::string> url_part(CURLU* url, CURLUPart which) {
  char* raw = nullptr;
  if (curl_url_get(url, which, &raw, 0) != CURLUE_OK || !raw) return std::nullopt;
  const std::unique_ptr<char, PartDeleter> held(raw);
  return std::string(raw);
}

// 127.0.0.0/8, ::1 and the name localhost, as the URL parser normalised them.
bool is_loopback_host(const std::string& host) {
  if (host == "localhost" || host == "[::1]") return true;
  in_addr v4{};
  return ::inet_pton(AF_INET, host.c_str(), &v4) == 1 && (ntohl(v4.s_addr) >> 24) == 127;
}

}  // namespace

Status check_hop(const std::string& url, PlainHttp plain_http) {
  const std::unique_ptr<CURLU, UrlDeleter> parsed(curl_url());
  if (!parsed) return fail("The HTTP client could not start");
  if (curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) return fail("Malformed address");
  const auto scheme = url_part(parsed.get(), CURLUPART_SCHEME);
  const auto host = url_part(parsed.get(), CURLUPART_HOST);
  if (!scheme || !host) return fail("Malformed address");
  if (*scheme == "https") return done();
  if (*scheme == "http" && plain_http == PlainHttp::loopback_only && is_loopback_host(*host)) return done();
  return fail("Protocol \"" + *scheme + "\" is not allowed here");
}

bool is_redirect_status(long status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

}  // namespace vantelor
