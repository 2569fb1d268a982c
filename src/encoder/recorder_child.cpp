#include "encoder/recorder_child.h"

#include "utils/logger.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <variant>

extern char** environ;

namespace vantelor {
namespace {

constexpr std::size_t kTailLines = 40;
constexpr std::size_t kMaxLineBytes = 1000;
constexpr std::size_t kMaxTailBytes = 4000;

std::string os_error(int e) { return fmt::format("{} (os error {})", std::strerror(e), e); }

bool looks_like_failure(std::string line) {
  std::transform(line.begin(), line.end(), line.begin(), [](unsigned char c) { return std::tolower(c); });
  for (const char* word : {"error", "failed", "unrecognized", "invalid"}) {
    if (line.find(word) != std::string::npos) return true;
  }
  return false;
}

void drain_stderr(int fd, std::shared_ptr<StderrTail> tail) {
  std::string line;
  char buf[8192];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    for (ssize_t i = 0; i < n; ++i) {
      const char c = buf[i];
      if (c == '\n' || c == '\r') {
        if (!line.empty()) {
          if (looks_like_failure(line)) LOG_WARN("[FFmpeg] {}", line);
          tail->add_line(std::move(line));
        }
        line.clear();
      } else if (line.size() < kMaxLineBytes) {
        line.push_back(c);
      }
    }
  }
  if (!line.empty()) tail->add_line(std::move(line));
  ::close(fd);
  tail->mark_ended();
}

}  // namespace

void StderrTail::add_line(std::string line) {
  std::lock_guard lock(mutex_);
  lines_.push_back(std::move(line));
  if (lines_.size() > kTailLines) lines_.pop_front();
}

void StderrTail::mark_ended() {
  std::lock_guard lock(mutex_);
  ended_ = true;
  ended_cv_.notify_all();
}

std::string StderrTail::format(std::chrono::milliseconds wait) {
  std::unique_lock lock(mutex_);
  ended_cv_.wait_for(lock, wait, [&] { return ended_; });
  if (lines_.empty()) return "(no FFmpeg output captured)";
  std::string out;
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    if (i) out += '\n';
    out += lines_[i];
  }
  if (out.size() > kMaxTailBytes) {
    std::size_t cut = out.size() - kMaxTailBytes;
    while (cut < out.size() && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80) ++cut;
    out = "...(truncated)...\n" + out.substr(cut);
  }
  return out;
}

std::string ChildExit::text() const {
  return exited ? fmt::format("exit code: {}", code) : fmt::format("signal: {}", code);
}

std::variant<std::unique_ptr<EncoderChild>, std::string> EncoderChild::spawn(const std::vector<std::string>& argv) {
  // A reader that went away must fail our write with EPIPE, not end the process.
  std::signal(SIGPIPE, SIG_IGN);
  int in[2], err[2];
  if (::pipe2(in, O_CLOEXEC) != 0) return os_error(errno);
  if (::pipe2(err, O_CLOEXEC) != 0) {
    const int e = errno;
    ::close(in[0]);
    ::close(in[1]);
    return os_error(e);
  }
  // Raw 1080p frames are 8 MB; the default 64 KiB pipe costs a quarter of the rate.
  ::fcntl(in[1], F_SETPIPE_SZ, 1 << 20);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = -1;
  const int rc = ::posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(in[0]);
  ::close(err[1]);
  if (rc != 0) {
    ::close(in[1]);
    ::close(err[0]);
    return os_error(rc);
  }
  std::unique_ptr<EncoderChild> child(new EncoderChild());
  child->pid_ = pid;
  child->stdin_fd_ = in[1];
  child->drain_ = std::thread(drain_stderr, err[0], child->tail_);
  return child;
}

EncoderChild::~EncoderChild() {
  if (stdin_fd_ >= 0) ::close(stdin_fd_);
  if (!exit_) kill_and_wait();
  if (drain_.joinable()) drain_.join();
}

int EncoderChild::take_stdin() {
  const int fd = stdin_fd_;
  stdin_fd_ = -1;
  return fd;
}

std::variant<std::optional<ChildExit>, std::string> EncoderChild::try_wait() {
  if (exit_) return exit_;
  int status = 0;
  pid_t r;
  do {
    r = ::waitpid(pid_, &status, WNOHANG);
  } while (r < 0 && errno == EINTR);
  if (r < 0) return os_error(errno);
  if (r == 0) return std::optional<ChildExit>{};
  ChildExit e;
  e.exited = WIFEXITED(status);
  e.code = e.exited ? WEXITSTATUS(status) : WTERMSIG(status);
  exit_ = e;
  return exit_;
}

std::uint64_t EncoderChild::io_bytes() const {
  std::ifstream io("/proc/" + std::to_string(pid_) + "/io");
  std::string key;
  std::uint64_t value = 0, total = 0;
  while (io >> key >> value) {
    if (key == "rchar:" || key == "wchar:") total += value;
  }
  return total;
}

void EncoderChild::kill_and_wait() {
  if (exit_ || pid_ <= 0) return;
  ::kill(pid_, SIGKILL);
  int status = 0;
  while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  exit_ = ChildExit{false, SIGKILL};
}

}  // namespace vantelor
