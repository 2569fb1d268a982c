#pragma once
// One POST over HTTPS through the shared libcurl handle (the CA-file setting
// applies), for the analytics and crash-report clients.
#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace vantelor {

struct PostResponse {
  long status = 0;
  std::string reason;  // the status line's reason phrase, when the server sent one
  std::string body;
};

struct PostRequest {
  std::string url;
  std::string body;
  std::vector<std::string> headers;  // "Name: value"
  std::chrono::milliseconds timeout{30'000};
  // Checked while the request runs: once true, the request is given up.
  const std::atomic<bool>* cancel = nullptr;
};

// The response (any status), or nothing with the transport's error text in `error`.
std::optional<PostResponse> https_post(const PostRequest& request, std::string& error);

}  // namespace vantelor
