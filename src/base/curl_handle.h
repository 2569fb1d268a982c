#pragma once
// One libcurl easy handle, cleaned up with its owner. Every HTTPS client of the
// core starts from one: when VANTELOR_CA_FILE names a certificate file, it is the
// trust store (a test CA, or a company's), and verification is never turned off.
#include <curl/curl.h>

namespace vantelor {

class CurlHandle {
 public:
  CurlHandle();
  ~CurlHandle();
  CurlHandle(const CurlHandle&) = delete;
  CurlHandle& operator=(const CurlHandle&) = delete;

  CURL* get() const { return curl_; }
  explicit operator bool() const { return curl_ != nullptr; }

 private:
  CURL* curl_;
};

}  // namespace vantelor
