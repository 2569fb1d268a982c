#pragma once
// Runs the real vantelor binary (synthetic backends, headless shell) in a private
// home folder and talks to it over plain HTTP with the token header.
#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace vantelor::test_support {

namespace http = boost::beast::http;

class CoreProcess {
 public:
  CoreProcess() {
    char tmpl[] = "/tmp/vantelor-core-XXXXXX";
    home_ = mkdtemp(tmpl);
    port_ = free_port();
    token_ = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";
    // A runtime folder of its own: the single-instance socket must not hand this
    // launch over to another test's core.
    std::filesystem::create_directories(home_ / "run");
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return;
    std::vector<std::string> env = {"HOME=" + home_.string(), "VANTELOR_PLATFORM=synthetic",
                                    "VANTELOR_SHELL=headless", "VANTELOR_PORT=" + std::to_string(port_),
                                    "VANTELOR_TOKEN=" + token_, "PATH=/usr/bin:/bin",
                                    "XDG_RUNTIME_DIR=" + (home_ / "run").string()};
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    std::string binary = VANTELOR_BINARY;
    char* argv[] = {binary.data(), nullptr};
    if (posix_spawn(&pid_, binary.c_str(), &actions, nullptr, argv, envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    log_fd_ = fds[0];
    wait_for_log("[SHELL] Serving on", std::chrono::seconds(20));
  }
  ~CoreProcess() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      int status = 0;
      waitpid(pid_, &status, 0);
    }
    if (log_fd_ >= 0) close(log_fd_);
    std::error_code ec;
    std::filesystem::remove_all(home_, ec);
  }
  CoreProcess(const CoreProcess&) = delete;
  CoreProcess& operator=(const CoreProcess&) = delete;

  bool running() const { return pid_ > 0 && kill(pid_, 0) == 0 && log_.find("[SHELL] Serving on") != std::string::npos; }
  const std::filesystem::path& home() const { return home_; }
  std::filesystem::path recordings() const { return home_ / "Documents" / "Vantelor" / "Recordings"; }
  int port() const { return port_; }
  const std::string& token() const { return token_; }

  // Everything logged so far (reads what is waiting, without blocking).
  const std::string& log() {
    drain(std::chrono::milliseconds(0));
    return log_;
  }
  bool wait_for_log(const std::string& text, std::chrono::milliseconds timeout) {
    const auto until = std::chrono::steady_clock::now() + timeout;
    while (log_.find(text) == std::string::npos) {
      const auto left = until - std::chrono::steady_clock::now();
      if (left <= std::chrono::milliseconds(0)) return false;
      if (!drain(std::chrono::duration_cast<std::chrono::milliseconds>(left))) return false;
    }
    return true;
  }

  // One request on a fresh connection; headers are added on top of Host and the token.
  http::response<http::string_body> request(http::verb verb, const std::string& target,
                                            std::vector<std::pair<std::string, std::string>> headers = {}) {
    namespace net = boost::asio;
    net::io_context io;
    boost::beast::tcp_stream stream(io);
    stream.expires_after(std::chrono::seconds(20));
    stream.connect(net::ip::tcp::endpoint(net::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port_)));
    http::request<http::empty_body> req{verb, target, 11};
    req.set(http::field::host, "127.0.0.1:" + std::to_string(port_));
    req.set("X-Vantelor-Token", token_);
    for (auto& [k, v] : headers) req.set(k, v);
    http::write(stream, req);
    boost::beast::flat_buffer buffer;
    http::response_parser<http::string_body> parser;
    parser.body_limit(1ull << 30);
    parser.skip(verb == http::verb::head);
    http::read(stream, buffer, parser);
    return parser.release();
  }

 private:
  static int free_port() {
    boost::asio::io_context io;
    boost::asio::ip::tcp::acceptor a(io, {boost::asio::ip::make_address("127.0.0.1"), 0});
    return a.local_endpoint().port();
  }

  bool drain(std::chrono::milliseconds timeout) {
    pollfd p{log_fd_, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(timeout.count())) <= 0) return false;
    char buf[4096];
    const ssize_t n = read(log_fd_, buf, sizeof buf);
    if (n <= 0) return false;
    log_.append(buf, static_cast<std::size_t>(n));
    return true;
  }

  std::filesystem::path home_;
  int port_ = 0;
  std::string token_;
  pid_t pid_ = -1;
  int log_fd_ = -1;
  std::string log_;
};

}  // namespace vantelor::test_support
