#include "base/curl_handle.h"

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
  return curl;
}

}  // namespace

CurlHandle::CurlHandle() : curl_(new_curl()) {}

CurlHandle::~CurlHandle() {
  if (curl_) curl_easy_cleanup(curl_);
}

}  // namespace vantelor
