#include "net/https_client.h"

#include "net/curl_easy.h"
#include "net/hop_rules.h"
#include "net/shared_connections.h"

#include <array>
#include <cctype>

namespace vantelor {
namespace {

using Clock = std::chrono::steady_clock;

// What the callbacks of one hop share. Redirects are followed by hand, hop by
// hop, so every address is checked by the same rules before it is asked.
struct Hop {
  CURL* curl = nullptr;
  const HttpsRequest* request = nullptr;
  const HttpsBodySink* sink = nullptr;
  bool may_follow = false;
  bool location_seen = false;  // the latest answer names another address
  std::string reason;          // of the latest status line
  bool begun = false;          // the answer's head has been read
  bool followed = false;       // a redirect to follow: its body is dropped
  std::uint64_t received = 0;
  HttpsAnswer answer;
  std::optional<HttpsFailure> failure;  // set by a callback that stopped the hop

  void restart() {
    location_seen = false;
    reason.clear();
    begun = false;
    followed = false;
    received = 0;
    answer = {};
    failure.reset();
  }
  bool stop(HttpsFault fault, std::string text) {
    failure = HttpsFailure{fault, std::move(text)};
    return false;
  }
};

std::string too_large_text(std::uint64_t cap) { return "The answer is larger than " + std::to_string(cap) + " bytes"; }

bool starts_with_word(std::string_view line, std::string_view word) {
  if (line.size() < word.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(line[i])) != word[i]) return false;
  }
  return true;
}

// "HTTP/1.1 400 Bad Request" gives "Bad Request"; HTTP/2 sends none.
std::string reason_of(std::string_view line) {
  const auto code = line.find(' ');
  const auto text = code == std::string_view::npos ? code : line.find(' ', code + 1);
  if (text == std::string_view::npos) return {};
  std::string reason(line.substr(text + 1));
  while (!reason.empty() && (reason.back() == '\r' || reason.back() == '\n')) reason.pop_back();
  return reason;
}

std::size_t on_header(char* data, std::size_t size, std::size_t n, void* user) {
  auto& hop = *static_cast<Hop*>(user);
  const std::string_view line(data, size * n);
  if (line.starts_with("HTTP/")) {
    hop.location_seen = false;
    hop.reason = reason_of(line);
  } else if (starts_with_word(line, "location:")) {
    hop.location_seen = true;
  }
  return size * n;
}

// The head is whole at the first body byte, or at the end of an empty body.
bool begin(Hop& hop) {
  hop.begun = true;
  long status = 0;
  curl_easy_getinfo(hop.curl, CURLINFO_RESPONSE_CODE, &status);
  if (hop.may_follow && hop.location_seen && is_redirect_status(status)) {
    hop.followed = true;
    return true;
  }
  curl_off_t length = -1;
  curl_easy_getinfo(hop.curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
  hop.answer.status = status;
  hop.answer.reason = hop.reason;
  if (length >= 0) hop.answer.length = static_cast<std::uint64_t>(length);
  if (hop.sink->on_answer) {
    if (auto s = hop.sink->on_answer(hop.answer); !s) return hop.stop(HttpsFault::handler, s.error());
  }
  const std::uint64_t cap = hop.request->limits.max_body_bytes;
  if (hop.answer.length && *hop.answer.length > cap) return hop.stop(HttpsFault::too_large, too_large_text(cap));
  return true;
}

std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user) {
  auto& hop = *static_cast<Hop*>(user);
  const std::size_t n = size * count;
  if (!hop.begun && !begin(hop)) return 0;
  // Dropped redirect bodies count too: an endless one must not hold the exchange.
  const std::uint64_t cap = hop.request->limits.max_body_bytes;
  if (n > cap - hop.received) {
    hop.stop(HttpsFault::too_large, too_large_text(cap));
    return 0;
  }
  hop.received += n;
  if (hop.followed) return n;
  if (hop.sink->on_chunk) {
    if (auto s = hop.sink->on_chunk(std::string_view(data, n)); !s) {
      hop.stop(HttpsFault::handler, s.error());
      return 0;
    }
  }
  if (hop.sink->on_progress) hop.sink->on_progress(hop.received, hop.answer.length);
  return n;
}

int on_transfer_info(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  const auto& hop = *static_cast<const Hop*>(user);
  return hop.request->cancel->load() ? 1 : 0;
}

// The options every hop shares.
void configure(CURL* c, const HttpsRequest& r, const CurlHeaders& headers, Hop& hop, char* error) {
  const HttpsLimits& limits = r.limits;
  const char* protocols = limits.plain_http == PlainHttp::loopback_only ? "https,http" : "https";
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, protocols);
  curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, protocols);
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error);
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
  if (r.post_body) {
    curl_easy_setopt(c, CURLOPT_POST, 1L);
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, r.post_body->c_str());
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.post_body->size()));
  }
  if (limits.connect.count() > 0) {
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limits.connect.count()));
  }
  if (limits.idle.count() > 0) {
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, limits.idle_rate);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, static_cast<long>(limits.idle.count()));
  }
  if (limits.share_connections) {
    if (CURLSH* share = shared_connections()) curl_easy_setopt(c, CURLOPT_SHARE, share);
  }
  curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, on_header);
  curl_easy_setopt(c, CURLOPT_HEADERDATA, &hop);
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, on_body);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &hop);
  if (r.cancel) {
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, on_transfer_info);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &hop);
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
  }
}

HttpsResult failed(HttpsAnswer answer, HttpsFault fault, std::string text) {
  return {std::move(answer), HttpsFailure{fault, std::move(text)}};
}

// What a hop that libcurl ended left of the answer: nothing when it was a redirect.
HttpsAnswer answer_so_far(const Hop& hop) {
  if (hop.followed) return {};
  if (hop.begun) return hop.answer;
  HttpsAnswer head;
  curl_easy_getinfo(hop.curl, CURLINFO_RESPONSE_CODE, &head.status);
  head.reason = hop.reason;
  return head;
}

std::string hop_refused_text(int redirects, const std::string& why) {
  return redirects == 0 ? why : "Redirect refused: " + why;
}

// A hop takes what is left of the whole exchange's time.
Status limit_hop_time(const Hop& hop, Clock::time_point deadline) {
  const auto total = hop.request->limits.total;
  if (total.count() <= 0) return done();
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  if (left.count() <= 0) return fail("Operation timed out after " + std::to_string(total.count()) + " milliseconds");
  curl_easy_setopt(hop.curl, CURLOPT_TIMEOUT_MS, static_cast<long>(left.count()));
  return done();
}

// How a hop ended: with the exchange's result, or with the address to follow.
struct HopEnd {
  std::optional<HttpsResult> result;
  std::string next;
};

HopEnd run_hop(Hop& hop, const std::string& url, char* error) {
  hop.restart();
  error[0] = '\0';
  curl_easy_setopt(hop.curl, CURLOPT_URL, url.c_str());
  const CURLcode rc = curl_easy_perform(hop.curl);
  if (rc == CURLE_ABORTED_BY_CALLBACK) return {failed(answer_so_far(hop), HttpsFault::cancelled, "Cancelled"), {}};
  if (hop.failure) return {HttpsResult{hop.answer, hop.failure}, {}};
  if (rc != CURLE_OK) {
    const std::string text = error[0] ? std::string(error) : std::string(curl_easy_strerror(rc));
    return {failed(answer_so_far(hop), HttpsFault::transport, text), {}};
  }
  if (!hop.begun && !begin(hop)) return {HttpsResult{hop.answer, hop.failure}, {}};
  if (!hop.followed) return {HttpsResult{hop.answer, std::nullopt}, {}};
  char* next = nullptr;
  curl_easy_getinfo(hop.curl, CURLINFO_REDIRECT_URL, &next);
  if (!next || !*next) return {failed({}, HttpsFault::refused, "Redirect refused: it names no address"), {}};
  return {std::nullopt, next};
}

}  // namespace

HttpsResult https_exchange(const HttpsRequest& request, const HttpsBodySink& sink) {
  const CurlEasy easy;
  if (!easy) return failed({}, HttpsFault::transport, "The HTTP client could not start");
  CurlHeaders headers;
  for (const auto& h : request.headers) headers.append(h);
  Hop hop;
  hop.curl = easy.get();
  hop.request = &request;
  hop.sink = &sink;
  hop.may_follow = request.limits.max_redirects > 0 && !request.post_body;
  std::array<char, CURL_ERROR_SIZE> error{};
  configure(easy.get(), request, headers, hop, error.data());

  const auto deadline = Clock::now() + request.limits.total;
  std::string url = request.url;
  for (int redirects = 0;; ++redirects) {
    if (auto allowed = check_hop(url, request.limits.plain_http); !allowed) {
      return failed({}, HttpsFault::refused, hop_refused_text(redirects, allowed.error()));
    }
    if (auto timed = limit_hop_time(hop, deadline); !timed) return failed({}, HttpsFault::transport, timed.error());
    HopEnd end = run_hop(hop, url, error.data());
    if (end.result) return std::move(*end.result);
    if (redirects >= request.limits.max_redirects) {
      return failed({}, HttpsFault::refused,
                    "Too many redirects (more than " + std::to_string(request.limits.max_redirects) + ")");
    }
    url = std::move(end.next);
  }
}

HttpsBodySink collect_body(std::string& body) {
  HttpsBodySink sink;
  sink.on_chunk = [&body](std::string_view chunk) -> Status {
    body.append(chunk);
    return done();
  };
  return sink;
}

}  // namespace vantelor
