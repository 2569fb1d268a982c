#include "support/core_process.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <random>
#include <sstream>
#include <thread>

extern char** environ;

namespace vantelor::test {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace fs = std::filesystem;

std::uint16_t free_port() {
  net::io_context io;
  net::ip::tcp::acceptor a(io, {net::ip::make_address("127.0.0.1"), 0});
  return a.local_endpoint().port();
}

CoreProcess::CoreProcess(std::map<std::string, std::string> env) {
  std::random_device rd;
  home_ = fs::temp_directory_path() / ("vantelor-test-" + std::to_string(rd()));
  fs::create_directories(home_);
  log_path_ = home_ / "core.log";
  token_.clear();
  for (int i = 0; i < 64; ++i) token_ += "0123456789abcdef"[rd() % 16];
  port_ = free_port();

  std::map<std::string, std::string> vars;
  for (char** e = environ; *e; ++e) {
    std::string kv = *e;
    auto eq = kv.find('=');
    if (eq != std::string::npos) vars[kv.substr(0, eq)] = kv.substr(eq + 1);
  }
  vars.erase("USERPROFILE");
  vars.erase("APPDATA");
  vars["HOME"] = home_.string();
  // Its own runtime folder, so the single-instance socket of one test's core never
  // hands another test's launch over to it.
  fs::create_directories(home_ / "run");
  fs::permissions(home_ / "run", fs::perms::owner_all);
  vars["XDG_RUNTIME_DIR"] = (home_ / "run").string();
  vars.erase("XDG_CONFIG_HOME");
  vars.erase("XDG_DATA_HOME");
  vars["VANTELOR_PLATFORM"] = "synthetic";
  vars["VANTELOR_SHELL"] = "headless";
  vars["VANTELOR_PORT"] = std::to_string(port_);
  vars["VANTELOR_TOKEN"] = token_;
  for (auto& [k, v] : env) {
    if (v == "<unset>") {
      vars.erase(k);
    } else {
      vars[k] = v;
    }
  }
  std::vector<std::string> kv;
  for (auto& [k, v] : vars) kv.push_back(k + "=" + v);
  std::vector<char*> envp;
  for (auto& s : kv) envp.push_back(s.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 2, log_path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addchdir_np(&fa, home_.c_str());
  std::string bin = VANTELOR_BINARY;
  char* argv[] = {bin.data(), nullptr};
  pid_t pid = -1;
  if (posix_spawn(&pid, bin.c_str(), &fa, nullptr, argv, envp.data()) == 0) pid_ = pid;
  posix_spawn_file_actions_destroy(&fa);
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  while (pid_ > 0 && std::chrono::steady_clock::now() < end) {
    if (log().find("[SHELL] Serving on") != std::string::npos) {
      started_ = true;
      break;
    }
    if (!running()) break;  // ended before serving
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

CoreProcess::~CoreProcess() {
  if (pid_ > 0 && exit_code_ < 0) {
    kill(pid_, SIGTERM);
    if (wait_exit(std::chrono::seconds(3)) < 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  std::error_code ec;
  fs::remove_all(home_, ec);
}

std::string CoreProcess::log() const {
  std::ifstream in(log_path_);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

bool CoreProcess::wait_for_log(const std::string& text, std::chrono::milliseconds limit) const {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    if (log().find(text) != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

int CoreProcess::wait_exit(std::chrono::milliseconds limit) {
  if (exit_code_ >= 0) return exit_code_;
  const auto end = std::chrono::steady_clock::now() + limit;
  for (bool first = true; first || std::chrono::steady_clock::now() < end; first = false) {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      exit_code_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      return exit_code_;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return -1;
}

bool CoreProcess::running() { return pid_ > 0 && wait_exit(std::chrono::milliseconds(0)) < 0; }

HttpReply CoreProcess::request(const HttpCall& call) const {
  HttpReply reply;
  try {
    net::io_context io;
    beast::tcp_stream stream(io);
    stream.expires_after(std::chrono::seconds(60));
    stream.connect(net::ip::tcp::endpoint(net::ip::make_address("127.0.0.1"), port_));
    http::request<http::string_body> req{http::string_to_verb(call.method), call.target, 11};
    if (call.with_host) req.set(http::field::host, "127.0.0.1:" + std::to_string(port_));
    if (call.with_token) req.set("X-Vantelor-Token", token_);
    for (auto& [k, v] : call.headers) req.set(k, v);
    req.body() = call.body;
    req.prepare_payload();
    http::write(stream, req);
    beast::flat_buffer buf;
    http::response_parser<http::string_body> parser;
    parser.body_limit(1ull << 32);
    http::read(stream, buf, parser);
    auto res = parser.release();
    reply.status = static_cast<int>(res.result_int());
    for (auto& f : res) {
      std::string name(f.name_string());
      for (auto& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      reply.headers[name] = std::string(f.value());
    }
    reply.body = std::move(res.body());
  } catch (const std::exception& e) {
    reply.status = -1;
    reply.body = e.what();
  }
  return reply;
}

HttpReply CoreProcess::invoke(const std::string& name, const nlohmann::ordered_json& args,
                              std::map<std::string, std::string> headers) const {
  HttpCall call;
  call.target = "/ipc/" + name;
  call.body = args.dump();
  headers.emplace("Content-Type", "application/json");
  call.headers = std::move(headers);
  return request(call);
}

}  // namespace vantelor::test
