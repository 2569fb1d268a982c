#pragma once
// Runs the real vantelor binary for a black-box test, over its real transport.
// Each process gets a folder of its own holding HOME and XDG_RUNTIME_DIR (the
// single-instance socket lives there, so two tests' cores never hand launches to
// each other), plus a free port, a fresh token, the synthetic platform and the
// headless shell unless the test says otherwise. Stopped and reaped on scope exit.
#include "support/wait_until.h"

#include <nlohmann/json.hpp>

#include <sys/resource.h>
#include <sys/types.h>

#include <csignal>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace vantelor::test {

using Json = nlohmann::ordered_json;

struct HttpReply {
  int status = 0;  // 0: no answer (the body then says why)
  std::map<std::string, std::string> headers;  // lower-case names
  std::string body;
  Json json() const { return Json::parse(body, nullptr, false); }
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
// A fresh folder under the temporary directory; the caller removes it.
std::filesystem::path make_temp_dir(const std::string& prefix);

class CoreProcess {
 public:
  // Variables on top of the test's own environment; nullopt removes one.
  using Env = std::map<std::string, std::optional<std::string>>;
  struct Options {
    Env env{};
    // Runs on the new HOME before the process starts (to place a stored record).
    std::function<void(const std::filesystem::path& home)> prepare{};
    bool test_control = false;  // the test:* commands (VANTELOR_TEST_CONTROL)
    std::vector<std::string> args{};
  };

  CoreProcess() : CoreProcess(Options{}) {}
  explicit CoreProcess(Env env) : CoreProcess(Options{std::move(env), {}, false, {}}) {}
  // Returns once the core serves (and, with test control, answers test:windows),
  // once it ended, or after 20 seconds; started() says which.
  explicit CoreProcess(Options options);
  ~CoreProcess();
  CoreProcess(const CoreProcess&) = delete;
  CoreProcess& operator=(const CoreProcess&) = delete;

  bool started() const { return started_; }
  std::uint16_t port() const { return port_; }
  pid_t pid() const { return pid_; }
  const std::string& token() const { return token_; }
  const std::filesystem::path& home() const { return home_; }
  std::filesystem::path recordings() const { return home_ / "Documents" / "Vantelor" / "Recordings"; }

  HttpReply request(const HttpCall& call) const;
  // POST /ipc/<name> with a JSON body.
  HttpReply invoke(const std::string& name, const Json& args = Json::object(),
                   std::map<std::string, std::string> headers = {}) const;
  // The same call as the page of the window `label` makes it.
  HttpReply invoke_as(const std::string& label, const std::string& name, const Json& args = Json::object()) const;

  // Everything the core wrote to standard error so far.
  std::string log() const;
  bool wait_for_log(const std::string& text, std::chrono::milliseconds limit = std::chrono::seconds(10)) const;
  // The exit code once the process ended within the limit (128 + signal when killed).
  std::optional<int> wait_exit(std::chrono::milliseconds limit = std::chrono::seconds(10));
  bool running();
  // SIGKILL, as a crash would end it, and waits for the end.
  void kill_now();

  // Runs the binary once more with the same environment and folders, and waits
  // for that launch to end: its exit code.
  std::optional<int> second_launch(const std::vector<std::string>& args);

 private:
  // One launch on a newly chosen port; sets started_.
  void start(const Options& options);

  std::filesystem::path dir_;   // holds home/, run/ and the logs; removed on exit
  std::filesystem::path home_;
  std::string token_;
  std::uint16_t port_ = 0;
  std::vector<std::string> env_;  // "NAME=value", as the process got it
  pid_t pid_ = -1;
  std::optional<int> exit_code_;
  bool started_ = false;
};

// The limit and the ignored SIGXFSZ are inherited by the core started in this
// scope; without the ignore the signal would end the core instead of failing the write.
class ScopedFileSizeLimit {
 public:
  explicit ScopedFileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &old_limit_);
    old_handler_ = ::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = old_limit_;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~ScopedFileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &old_limit_);
    ::signal(SIGXFSZ, old_handler_);
  }
  ScopedFileSizeLimit(const ScopedFileSizeLimit&) = delete;
  ScopedFileSizeLimit& operator=(const ScopedFileSizeLimit&) = delete;

 private:
  rlimit old_limit_{};
  sighandler_t old_handler_ = SIG_DFL;
};

// A valid terms agreement record where a core with this HOME looks for it.
void write_agreement(const std::filesystem::path& home);

// The /events WebSocket of one window.
class EventsClient {
 public:
  EventsClient(const CoreProcess& core, const std::string& label);
  ~EventsClient();
  EventsClient(const EventsClient&) = delete;
  EventsClient& operator=(const EventsClient&) = delete;

  // The next event named `name` within the limit, as {"event", "payload"}.
  std::optional<Json> wait_for(const std::string& name, std::chrono::milliseconds limit);

 private:
  struct Socket;
  std::unique_ptr<Socket> socket_;
};

}  // namespace vantelor::test
