#include "net/curl_easy.h"

#include <cstdlib>
#include <mutex>

namespace vantelor {
namespace {

CURL* new_curl() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  CURL* curl = curl_easy_init();
  if (!curl) return nullptr;
  if (const char* ca = std::getenv("VANTELOR_CA_FILE"); ca && *ca) curl_easy_setopt(curl, CURLOPT_CAINFO, ca);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  return curl;
}

}  // namespace

CurlEasy::CurlEasy() : curl_(new_curl()) {}

CurlEasy::~CurlEasy() {
  if (curl_) curl_easy_cleanup(curl_);
}

void CurlHeaders::append(const std::string& header) {
  if (curl_slist* longer = curl_slist_append(list_, header.c_str())) list_ = longer;
}

CurlHeaders::~CurlHeaders() { curl_slist_free_all(list_); }

}  // namespace vantelor
