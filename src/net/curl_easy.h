#pragma once
// One libcurl easy handle, cleaned up with its owner, with the trust store set:
// VANTELOR_CA_FILE when it names a certificate file, the system's otherwise.
// Verification is never turned off.
#include <curl/curl.h>

#include <string>

namespace vantelor {

class CurlEasy {
 public:
  CurlEasy();
  ~CurlEasy();
  CurlEasy(const CurlEasy&) = delete;
  CurlEasy& operator=(const CurlEasy&) = delete;

  CURL* get() const { return curl_; }
  explicit operator bool() const { return curl_ != nullptr; }

 private:
  CURL* curl_;
};

// Headers handed to libcurl, freed with their owner.
class CurlHeaders {
 public:
  void append(const std::string& header);
  ~CurlHeaders();
  CurlHeaders() = default;
  CurlHeaders(const CurlHeaders&) = delete;
  CurlHeaders& operator=(const CurlHeaders&) = delete;
  curl_slist* get() const { return list_; }

 private:
  curl_slist* list_ = nullptr;
};

}  // namespace vantelor
