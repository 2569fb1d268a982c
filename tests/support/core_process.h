#pragma once
// Runs the real vantelor binary for a test, over its real transport: a private
// HOME, synthetic backends by default, a known token, and a free port.
#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace vantelor::test {

struct HttpReply {
  int status = 0;
  std::map<std::string, std::string> headers;  // lower-case names
  std::string body;
  nlohmann::ordered_json json() const { return nlohmann::ordered_json::parse(body, nullptr, false); }
};

struct HttpCall {
  std::string method = "POST";
  std::string target;
  std::string body;
  std::map<std::string, std::string> headers;  // sent as given; Host and the token are added unless set
  bool with_token = true;
  bool with_host = true;
};

std::uint16_t free_port();

class CoreProcess {
 public:
  // env entries override the defaults (VANTELOR_PLATFORM=synthetic, VANTELOR_SHELL=headless, HOME=<tmp>).
  explicit CoreProcess(std::map<std::string, std::string> env = {});
  ~CoreProcess();
  CoreProcess(const CoreProcess&) = delete;
  CoreProcess& operator=(const CoreProcess&) = delete;

  bool started() const { return started_; }
  std::uint16_t port() const { return port_; }
  const std::string& token() const { return token_; }
  const std::filesystem::path& home() const { return home_; }

  HttpReply request(const HttpCall& call) const;
  // POST /ipc/<name> with a JSON body.
  HttpReply invoke(const std::string& name, const nlohmann::ordered_json& args = nlohmann::ordered_json::object(),
                   std::map<std::string, std::string> headers = {}) const;

  // Everything the core wrote to standard error so far.
  std::string log() const;
  // Waits until the log contains the text (true) or the time is up.
  bool wait_for_log(const std::string& text, std::chrono::milliseconds limit = std::chrono::seconds(10)) const;
  // Exit code once the process ended within the limit, else -1.
  int wait_exit(std::chrono::milliseconds limit);
  bool running();

 private:
  std::filesystem::path home_;
  std::filesystem::path log_path_;
  std::string token_;
  std::uint16_t port_ = 0;
  int pid_ = -1;
  int exit_code_ = -1;
  bool started_ = false;
};

}  // namespace vantelor::test
