#include "platform/shell/cdp_pipe.h"

#include "base/logger.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

extern char** environ;

namespace vantelor {

namespace {

// A pipe end moved above fd 4, so dup2 onto 3 or 4 in the child really copies it
// (dup2 onto itself would keep the close-on-exec flag and the browser would exit).
int above_four(int fd) {
  const int moved = fcntl(fd, F_DUPFD_CLOEXEC, 10);
  ::close(fd);
  return moved;
}

}  // namespace

CdpPipe::CdpPipe(EventHandler on_event, ExitHandler on_exit)
    : on_event_(std::move(on_event)), on_exit_(std::move(on_exit)) {}

CdpPipe::~CdpPipe() { stop(); }

std::optional<std::string> CdpPipe::start(const std::vector<std::string>& argv, const std::string& log_path) {
  int in[2], out[2];  // in: core -> browser (fd 3), out: browser -> core (fd 4)
  if (pipe2(in, O_CLOEXEC) != 0) return std::string("pipe: ") + std::strerror(errno);
  if (pipe2(out, O_CLOEXEC) != 0) {
    ::close(in[0]);
    ::close(in[1]);
    return std::string("pipe: ") + std::strerror(errno);
  }
  const int child_read = above_four(in[0]);
  const int child_write = above_four(out[1]);
  to_browser_ = in[1];
  from_browser_ = out[0];

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, child_read, 3);
  posix_spawn_file_actions_adddup2(&actions, child_write, 4);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, log_path.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attr, 0);
  std::vector<char*> args;
  for (auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  const int rc = posix_spawnp(&pid_, args[0], &actions, &attr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  ::close(child_read);
  ::close(child_write);
  if (rc != 0) {
    ::close(to_browser_);
    ::close(from_browser_);
    to_browser_ = from_browser_ = -1;
    pid_ = -1;
    return "Failed to start " + argv[0] + ": " + std::strerror(rc) + " (os error " + std::to_string(rc) + ")";
  }
  running_ = true;
  stopping_ = false;
  reader_ = std::thread([this] { read_loop(); });
  return std::nullopt;
}

CdpPipe::Reply CdpPipe::call(const std::string& method, Json params, const std::string& session,
                             std::chrono::milliseconds timeout) {
  if (!running_) return {Json(), std::string("browser ended")};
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
      return {Json(), std::string("browser ended")};
    }
  }
  if (future.wait_for(timeout) != std::future_status::ready) {
    std::lock_guard lock(pending_mutex_);
    pending_.erase(id);
    return {Json(), method + " timed out"};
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
        Reply reply;
        if (message.contains("error")) {
          reply.error = message["error"].value("message", std::string("protocol error"));
        } else {
          reply.result = message.value("result", Json::object());
        }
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
  for (auto& [id, promise] : pending_) promise.set_value({Json(), why});
  pending_.clear();
}

void CdpPipe::stop() {
  if (pid_ <= 0) return;
  stopping_ = true;
  if (running_) (void)call("Browser.close", Json::object(), {}, std::chrono::seconds(2));
  // The launcher and its renderers share the group: end them all.
  ::kill(-pid_, SIGTERM);
  int status = 0;
  for (int i = 0; i < 40 && ::waitpid(pid_, &status, WNOHANG) == 0; ++i) ::usleep(50'000);
  if (::waitpid(pid_, &status, WNOHANG) == 0) {
    ::kill(-pid_, SIGKILL);
    ::waitpid(pid_, &status, 0);
  }
  ::kill(-pid_, SIGKILL);  // stragglers of the group
  pid_ = -1;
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
