#include "platform/shell/cdp_pipe.h"

#include "base/logger.h"
#include "base/os_error.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>


namespace vantelor {

CdpPipe::CdpPipe(EventHandler on_event, ExitHandler on_exit)
    : on_event_(std::move(on_event)), on_exit_(std::move(on_exit)) {}

CdpPipe::~CdpPipe() { stop(); }

Status CdpPipe::start(const std::vector<std::string>& argv, const std::string& log_path) {
  int in[2], out[2];  // in: core -> browser (fd 3), out: browser -> core (fd 4)
  if (pipe2(in, O_CLOEXEC) != 0) return fail("Failed to start " + argv[0] + ": " + os_error_text(errno));
  if (pipe2(out, O_CLOEXEC) != 0) {
    const int e = errno;
    ::close(in[0]);
    ::close(in[1]);
    return fail("Failed to start " + argv[0] + ": " + os_error_text(e));
  }
  UniqueFd child_read(in[0]);
  UniqueFd child_write(out[1]);
  ChildSpec launch_settings;
  launch_settings.program = argv[0];
  launch_settings.args.assign(argv.begin() + 1, argv.end());
  launch_settings.capture_stdout = false;
  launch_settings.capture_stderr = false;
  launch_settings.stderr_file = log_path;
  launch_settings.inherited_fds = {{child_read.get(), 3}, {child_write.get(), 4}};
  launch_settings.parent_death_signal = SIGTERM;
  auto child = ChildProcess::spawn(launch_settings);
  if (!child) {
    ::close(in[1]);
    ::close(out[0]);
    return fail("Failed to start " + argv[0] + ": " + child.error());
  }
  child_ = std::move(*child);
  to_browser_ = in[1];
  from_browser_ = out[0];
  running_ = true;
  stopping_ = false;
  reader_ = std::thread([this] { read_loop(); });
  return done();
}

CdpPipe::Reply CdpPipe::call(const std::string& method, Json params, const std::string& session,
                             std::chrono::milliseconds timeout) {
  if (!running_) return fail("browser ended");
  std::future<Reply> future;
  int id = 0;
  {
    std::lock_guard lock(pending_mutex_);
    id = next_id_++;
    future = pending_[id].get_future();
  }
  Json message{{"id", id}, {"method", method}, {"params", std::move(params)}};
  if (!session.empty()) message["sessionId"] = session;
  std::string text = message.dump(-1, ' ', false, Json::error_handler_t::replace);
  text.push_back('\0');
  {
    std::lock_guard lock(write_mutex_);
    std::size_t done = 0;
    while (done < text.size()) {
      const ssize_t n = ::write(to_browser_, text.data() + done, text.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    if (done < text.size()) {
      std::lock_guard plock(pending_mutex_);
      pending_.erase(id);
      return fail("browser ended");
    }
  }
  if (future.wait_for(timeout) != std::future_status::ready) {
    std::lock_guard lock(pending_mutex_);
    pending_.erase(id);
    return fail(method + " timed out");
  }
  return future.get();
}

void CdpPipe::read_loop() {
  std::string buffer;
  char chunk[65536];
  while (true) {
    const ssize_t n = ::read(from_browser_, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    buffer.append(chunk, static_cast<std::size_t>(n));
    std::size_t start = 0;
    for (std::size_t end; (end = buffer.find('\0', start)) != std::string::npos; start = end + 1) {
      Json message = Json::parse(buffer.begin() + start, buffer.begin() + end, nullptr, false);
      if (!message.is_object()) continue;
      if (message.contains("id")) {
        const int id = message["id"].get<int>();
        std::lock_guard lock(pending_mutex_);
        auto it = pending_.find(id);
        if (it == pending_.end()) continue;
        Reply reply = message.contains("error")
                          ? Reply(fail(message["error"].value("message", std::string("protocol error"))))
                          : Reply(message.value("result", Json::object()));
        it->second.set_value(std::move(reply));
        pending_.erase(it);
      } else if (on_event_) {
        on_event_(message.value("method", ""), message.value("params", Json::object()),
                  message.value("sessionId", ""));
      }
    }
    buffer.erase(0, start);
  }
  running_ = false;
  fail_pending("browser ended");
  if (!stopping_ && on_exit_) on_exit_();
}

void CdpPipe::fail_pending(const std::string& why) {
  std::lock_guard lock(pending_mutex_);
  for (auto& [id, promise] : pending_) promise.set_value(fail(why));
  pending_.clear();
}

void CdpPipe::stop() {
  if (!child_) return;
  stopping_ = true;
  if (running_) (void)call("Browser.close", Json::object(), {}, std::chrono::seconds(2));
  if (!child_->wait_for(std::chrono::seconds(2))) {
    child_->terminate();
    if (!child_->wait_for(std::chrono::seconds(2))) child_->kill();
  }
  child_->wait();
  child_->end_group();  // renderers and helpers the browser left
  child_.reset();
  {
    std::lock_guard lock(write_mutex_);
    if (to_browser_ >= 0) ::close(to_browser_);
    to_browser_ = -1;
  }
  if (reader_.joinable()) reader_.join();
  if (from_browser_ >= 0) ::close(from_browser_);
  from_browser_ = -1;
}

}  // namespace vantelor
