#include "server/access.h"

#include <openssl/crypto.h>

#include <charconv>
#include <initializer_list>

namespace vantelor {
namespace {

constexpr std::string_view kCookieName = "vantelor_token";
constexpr std::string_view kQueryName = "vantelor_token";

// `text` is one of the names followed by ":" and the port, checked on every request
// without building the strings.
bool is_name_and_port(std::string_view text, std::initializer_list<std::string_view> names, std::uint16_t port) {
  char digits[8];
  const auto end = std::to_chars(digits, digits + sizeof digits, port).ptr;
  const std::string_view p(digits, static_cast<std::size_t>(end - digits));
  for (const std::string_view name : names) {
    if (text.size() == name.size() + 1 + p.size() && text.substr(0, name.size()) == name && text[name.size()] == ':' &&
        text.substr(name.size() + 1) == p) {
      return true;
    }
  }
  return false;
}

bool host_allowed(std::string_view host, std::uint16_t port) {
  return is_name_and_port(host, {"127.0.0.1", "localhost"}, port);
}

bool origin_allowed(std::string_view origin, std::uint16_t port) {
  return is_name_and_port(origin, {"http://127.0.0.1", "http://localhost"}, port);
}

std::string_view cookie_value(std::string_view cookies, std::string_view name) {
  while (!cookies.empty()) {
    std::size_t end = cookies.find(';');
    std::string_view item = cookies.substr(0, end);
    while (!item.empty() && item.front() == ' ') item.remove_prefix(1);
    if (item.size() > name.size() && item.substr(0, name.size()) == name && item[name.size()] == '=') {
      return item.substr(name.size() + 1);
    }
    if (end == std::string_view::npos) break;
    cookies.remove_prefix(end + 1);
  }
  return {};
}

std::string_view query_value(std::string_view target, std::string_view name) {
  const std::size_t q = target.find('?');
  if (q == std::string_view::npos) return {};
  std::string_view query = target.substr(q + 1);
  while (!query.empty()) {
    std::size_t end = query.find('&');
    std::string_view item = query.substr(0, end);
    if (item.size() > name.size() && item.substr(0, name.size()) == name && item[name.size()] == '=') {
      return item.substr(name.size() + 1);
    }
    if (end == std::string_view::npos) break;
    query.remove_prefix(end + 1);
  }
  return {};
}

// What the browser says of who asked: a page of another port on 127.0.0.1 is the
// same site as the core (sites ignore ports), so the SameSite cookie goes with its
// image and video loads, which carry no Origin. Only the core's own pages
// ("same-origin") and what the user typed or opened ("none") may be served; an
// older browser that sends nothing is judged by the other checks alone.
bool fetch_site_allowed(const HttpRequest& req) {
  if (req.count("Sec-Fetch-Site") > 1) return false;
  auto site = req.find("Sec-Fetch-Site");
  if (site == req.end()) return true;
  return site->value() == "same-origin" || site->value() == "none";
}

}  // namespace

bool constant_time_equal(std::string_view a, std::string_view b) {
  return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

AccessVerdict check_access(const HttpRequest& req, const AccessPolicy& policy) {
  // With two Host or two Origin lines, which one a proxy or the browser meant is
  // anyone's guess, and a check of the first says nothing of the one acted on.
  if (req.count(http::field::host) != 1) return AccessVerdict::Forbidden;
  if (!host_allowed(req[http::field::host], policy.port)) return AccessVerdict::Forbidden;
  if (req.count(http::field::origin) > 1) return AccessVerdict::Forbidden;
  auto origin = req.find(http::field::origin);
  if (origin != req.end() && !origin_allowed(origin->value(), policy.port)) return AccessVerdict::Forbidden;
  if (!fetch_site_allowed(req)) return AccessVerdict::Forbidden;
  if (policy.token.empty()) return AccessVerdict::Forbidden;
  auto header = req.find("X-Vantelor-Token");
  if (header != req.end() && constant_time_equal(header->value(), policy.token)) return AccessVerdict::Allowed;
  if (constant_time_equal(cookie_value(req[http::field::cookie], kCookieName), policy.token)) {
    return AccessVerdict::Allowed;
  }
  if (req.method() == http::verb::get && constant_time_equal(query_value(req.target(), kQueryName), policy.token)) {
    return AccessVerdict::Bootstrap;
  }
  return AccessVerdict::Forbidden;
}

std::string strip_token_param(std::string_view target) {
  const std::size_t q = target.find('?');
  if (q == std::string_view::npos) return std::string(target);
  std::string out(target.substr(0, q));
  std::string_view query = target.substr(q + 1);
  bool first = true;
  while (true) {
    std::size_t end = query.find('&');
    std::string_view item = query.substr(0, end);
    const bool is_token = item.substr(0, kQueryName.size() + 1) == std::string(kQueryName) + "=";
    if (!item.empty() && !is_token) {
      out += first ? '?' : '&';
      out += item;
      first = false;
    }
    if (end == std::string_view::npos) break;
    query.remove_prefix(end + 1);
  }
  return out;
}

std::string bootstrap_location(std::string_view target) {
  std::string location = strip_token_param(target);
  // "//host/..." and "/\\host/..." are addresses on another origin to a browser.
  if (location.empty() || location[0] != '/' ||
      (location.size() > 1 && (location[1] == '/' || location[1] == '\\'))) {
    return "/";
  }
  return location;
}

std::string_view token_cookie_name() { return kCookieName; }

std::string token_cookie(const AccessPolicy& policy) {
  return std::string(kCookieName) + "=" + policy.token + "; Path=/; HttpOnly; SameSite=Strict";
}

}  // namespace vantelor
