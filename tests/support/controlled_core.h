#pragma once
// Runs the real vantelor binary for a black-box test: its own temporary HOME and
// runtime folder, a free port, a fresh token, the headless shell and the test
// control surface unless the test says otherwise. Stops and reaps it on scope exit.
#include "support/core_process.h"
#include "support/http_client.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <sstream>
#include <thread>
#include <vector>

extern char** environ;

namespace vantelor::test {

inline std::string make_temp_dir(const char* prefix) {
  std::string tmpl = (std::filesystem::temp_directory_path() / (std::string(prefix) + "XXXXXX")).string();
  char* made = mkdtemp(tmpl.data());
  return made ? std::string(made) : std::string();
}

class ControlledCore {
 public:
  using Env = std::map<std::string, std::optional<std::string>>;

  // `prepare` runs on the new HOME before the process starts (an agreement record).
  explicit ControlledCore(Env overrides = {}, std::function<void(const std::string& home)> prepare = {}) {
    dir_ = make_temp_dir("vantelor-core-");
    std::filesystem::create_directories(dir_ + "/home");
    if (prepare) prepare(dir_ + "/home");
    std::filesystem::create_directories(dir_ + "/run");
    ::chmod((dir_ + "/run").c_str(), 0700);
    target_.port = free_port();
    std::mt19937_64 rng(std::random_device{}());
    target_.token = std::to_string(rng()) + std::to_string(rng());
    Env env = {{"HOME", dir_ + "/home"},
               {"XDG_RUNTIME_DIR", dir_ + "/run"},
               {"APPDATA", std::nullopt},
               {"XDG_CONFIG_HOME", std::nullopt},
               {"XDG_DATA_HOME", std::nullopt},
               {"USERPROFILE", std::nullopt},
               {"VANTELOR_SHELL", "headless"},
               {"VANTELOR_PLATFORM", "synthetic"},
               {"VANTELOR_TEST_CONTROL", "1"},
               {"VANTELOR_PORT", std::to_string(target_.port)},
               {"VANTELOR_TOKEN", target_.token}};
    for (auto& [k, v] : overrides) env[k] = v;
    start(env, {});
  }

  ~ControlledCore() {
    stop();
    if (owns_dir_) {
      std::error_code ec;
      std::filesystem::remove_all(dir_, ec);
    }
  }

  ControlledCore(const ControlledCore&) = delete;
  ControlledCore& operator=(const ControlledCore&) = delete;

  const HttpTarget& target() const { return target_; }
  const std::string& dir() const { return dir_; }
  std::string home() const { return dir_ + "/home"; }
  pid_t pid() const { return pid_; }

  // Waits until the server answers (or the process ended).
  bool ready(std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
    return wait_until([&] { return log().find("[SHELL] Serving on") != std::string::npos; }, timeout) &&
           wait_until([&] { return invoke(target_, "test:windows").status == 200 || exited(); }, timeout) &&
           !exited();
  }

  ClientReply call(const std::string& command, const Json& args = Json::object(), const std::string& window = {}) {
    return invoke(target_, command, args, window);
  }

  std::string log() const {
    std::ifstream in(dir_ + "/stderr.log");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  bool wait_log(const std::string& needle, std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    return wait_until([&] { return log().find(needle) != std::string::npos; }, timeout);
  }

  bool exited() {
    if (pid_ <= 0) return true;
    int status = 0;
    const pid_t r = ::waitpid(pid_, &status, WNOHANG);
    if (r == pid_) {
      exit_code_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      pid_ = -1;
      return true;
    }
    return false;
  }

  // The exit code once the process ended within the timeout.
  std::optional<int> wait_exit(std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    if (!wait_until([&] { return exited(); }, timeout)) return std::nullopt;
    return exit_code_;
  }

  template <class F>
  static bool wait_until(F condition, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
      if (condition()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return condition();
  }

  // Runs the binary once more in the same folders and waits for it to end.
  std::optional<int> second_launch(const std::vector<std::string>& args) {
    ControlledCore second(env_, args, dir_, true);
    return second.wait_exit(std::chrono::seconds(20));
  }

 private:
  ControlledCore(const Env& env, const std::vector<std::string>& args, std::string dir, bool)
      : dir_(std::move(dir)), owns_dir_(false) {
    log_name_ = "/stderr-second.log";
    start(env, args);
  }

  void start(const Env& env, const std::vector<std::string>& args) {
    env_ = env;
    std::map<std::string, std::string> merged;
    for (char** e = environ; *e; ++e) {
      std::string kv = *e;
      const auto eq = kv.find('=');
      if (eq != std::string::npos) merged[kv.substr(0, eq)] = kv.substr(eq + 1);
    }
    for (auto& [k, v] : env) {
      if (v) {
        merged[k] = *v;
      } else {
        merged.erase(k);
      }
    }
    std::vector<std::string> env_text;
    for (auto& [k, v] : merged) env_text.push_back(k + "=" + v);
    std::vector<char*> envp;
    for (auto& s : env_text) envp.push_back(s.data());
    envp.push_back(nullptr);
    std::vector<std::string> argv_text = {VANTELOR_BINARY};
    argv_text.insert(argv_text.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& s : argv_text) argv.push_back(s.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string log_path = dir_ + log_name_;
    posix_spawn_file_actions_addopen(&actions, 2, log_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addchdir_np(&actions, dir_.c_str());
    if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
  }

  void stop() {
    if (exited()) return;
    ::kill(pid_, SIGTERM);
    if (!wait_exit(std::chrono::seconds(5))) {
      ::kill(pid_, SIGKILL);
      wait_exit(std::chrono::seconds(5));
    }
  }

  std::string dir_;
  bool owns_dir_ = true;
  std::string log_name_ = "/stderr.log";
  HttpTarget target_;
  Env env_;
  pid_t pid_ = -1;
  int exit_code_ = -1;
};

// Writes a valid agreement record where a process with this HOME looks for it.
inline void write_agreement(const std::string& home) {
  std::filesystem::create_directories(home + "/.config/Vantelor");
  std::ofstream(home + "/.config/Vantelor/terms-agreed.json")
      << R"({"version":"v1","agreed_at":"2024-01-01T00:00:00Z","app_version":"1.0.6","platform":"linux"})";
}

}  // namespace vantelor::test
