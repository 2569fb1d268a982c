#include "updater/https_get.h"

#include "base/curl_handle.h"

#include <memory>

namespace vantelor {
namespace {

struct Transfer {
  CURL* curl = nullptr;
  const HttpsGetHandlers* handlers = nullptr;
  bool answered = false;
  std::string failure;  // set by a handler that stopped the transfer
};

struct HeaderList {
  curl_slist* list = nullptr;
  ~HeaderList() { curl_slist_free_all(list); }
};

// The first body bytes, or the end of an empty body.
bool answer(Transfer& t) {
  t.answered = true;
  long status = 0;
  curl_easy_getinfo(t.curl, CURLINFO_RESPONSE_CODE, &status);
  curl_off_t length = -1;
  curl_easy_getinfo(t.curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
  std::optional<std::uint64_t> known;
  if (length >= 0) known = static_cast<std::uint64_t>(length);
  if (t.handlers->on_answer) {
    if (auto s = t.handlers->on_answer(status, known); !s) {
      t.failure = s.error();
      return false;
    }
  }
  return true;
}

size_t on_body(char* data, size_t size, size_t count, void* user) {
  auto& t = *static_cast<Transfer*>(user);
  const size_t n = size * count;
  if (!t.answered && !answer(t)) return 0;
  if (t.handlers->on_chunk) {
    if (auto s = t.handlers->on_chunk(std::string_view(data, n)); !s) {
      t.failure = s.error();
      return 0;
    }
  }
  return n;
}

}  // namespace

Status https_get(const std::string& url, const std::vector<std::string>& headers, const HttpsGetLimits& limits,
                 const HttpsGetHandlers& handlers) {
  CurlHandle handle;
  if (!handle) return fail("The HTTP client could not start");
  CURL* c = handle.get();
  Transfer t;
  t.curl = c;
  t.handlers = &handlers;
  HeaderList list;
  for (const auto& h : headers) list.list = curl_slist_append(list.list, h.c_str());

  char error[CURL_ERROR_SIZE] = {};
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error);
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, list.list);
  curl_easy_setopt(c, CURLOPT_USERAGENT, "vantelor/" VANTELOR_VERSION);
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(c, CURLOPT_MAXREDIRS, 10L);
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "https");
  curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, static_cast<long>(limits.connect.count()));
  if (limits.total.count() > 0) curl_easy_setopt(c, CURLOPT_TIMEOUT, static_cast<long>(limits.total.count()));
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, static_cast<long>(limits.idle.count()));
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, on_body);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &t);
  const CURLcode rc = curl_easy_perform(c);

  if (!t.failure.empty()) return fail(t.failure);
  if (rc != CURLE_OK) return fail(error[0] ? std::string(error) : std::string(curl_easy_strerror(rc)));
  if (!t.answered && !answer(t)) return fail(t.failure);
  return done();
}

}  // namespace vantelor
