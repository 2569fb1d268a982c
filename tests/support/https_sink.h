#pragma once
// A loopback HTTPS server of our own (tests/fixtures/https_sink.py) with a
// certificate from a test CA made here with openssl; clients trust it through
// the CA file, never through a plain-http bypass.
#include "support/test_support.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace vantelor::test {

class HttpsSink {
 public:
  HttpsSink();
  // Another server of tests/fixtures/ on the same certificates: python3 FIXTURE CERT KEY ARGS...
  // ("{dir}" in an argument is the sink's own folder).
  HttpsSink(const std::string& fixture, const std::vector<std::string>& args);
  ~HttpsSink();
  HttpsSink(const HttpsSink&) = delete;
  HttpsSink& operator=(const HttpsSink&) = delete;

  bool running() const { return port_ > 0; }
  std::string base_url() const { return "https://127.0.0.1:" + std::to_string(port_); }
  std::string ca_file() const { return (dir_ / "ca.pem").string(); }
  // Each request received so far: method, path, query, content_type, body.
  std::vector<nlohmann::json> requests() const;
  const std::filesystem::path& dir() const { return dir_.path(); }

 private:
  TempDir dir_;
  pid_t pid_ = -1;
  int port_ = 0;
};

}  // namespace vantelor::test
