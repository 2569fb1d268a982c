#pragma once
// One browser process driven over the DevTools protocol on a pipe
// (--remote-debugging-pipe: the browser reads NUL-terminated messages on fd 3 and
// writes them on fd 4). No debugging port is opened. The process runs in its own
// process group and is ended with it; it also ends when the core does, through the
// parent-death signal and through the pipe's close.
#include "base/outcome.h"
#include "process/child_process.h"

#include <nlohmann/json.hpp>

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace vantelor {

class CdpPipe {
 public:
  using Json = nlohmann::json;
  // Events, on the reader thread: method, params, session id ("" for the browser).
  using EventHandler = std::function<void(const std::string&, const Json&, const std::string&)>;
  // The browser's pipe closed (it ended or crashed), on the reader thread.
  using ExitHandler = std::function<void()>;

  CdpPipe(EventHandler on_event, ExitHandler on_exit);
  ~CdpPipe();
  CdpPipe(const CdpPipe&) = delete;
  CdpPipe& operator=(const CdpPipe&) = delete;

  // Starts argv (fds 3 and 4 wired to the pipe, stderr appended to log_path). Call
  // it from a thread that lives as long as the core: the browser's parent-death
  // signal is tied to the starting thread.
  Status start(const std::vector<std::string>& argv, const std::string& log_path);

  // The result, or the failure ("timed out", the protocol's message, "browser ended").
  using Reply = Outcome<Json>;
  Reply call(const std::string& method, Json params = Json::object(), const std::string& session = {},
             std::chrono::milliseconds timeout = std::chrono::seconds(10));

  bool running() const { return running_.load(); }
  pid_t pid() const { return child_ ? child_->pid() : -1; }
  // Asks the browser to close, then ends its process group and reaps it.
  void stop();

 private:
  void read_loop();
  void fail_pending(const std::string& why);

  EventHandler on_event_;
  ExitHandler on_exit_;
  std::optional<ChildProcess> child_;  // owned by the starting and the stopping thread
  int to_browser_ = -1;    // guarded by write_mutex_
  int from_browser_ = -1;  // reader thread only
  std::atomic<bool> running_{false};
  std::atomic<bool> stopping_{false};
  std::mutex write_mutex_;
  std::mutex pending_mutex_;
  int next_id_ = 1;                                    // guarded by pending_mutex_
  std::map<int, std::promise<Reply>> pending_;          // guarded by pending_mutex_
  std::thread reader_;
};

}  // namespace vantelor
