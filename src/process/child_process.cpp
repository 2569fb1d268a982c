#include "process/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

extern char** environ;

namespace vantelor {

namespace {

using Clock = std::chrono::steady_clock;

// A pipe whose two ends are close-on-exec and numbered above the standard streams,
// so dup2 onto 0/1/2 in the child always makes a fresh, inheritable copy.
struct Pipe {
  UniqueFd read;
  UniqueFd write;
};

int above_std_streams(int fd) {
  if (fd > 2) return fd;
  const int moved = fcntl(fd, F_DUPFD_CLOEXEC, 3);
  ::close(fd);
  return moved;
}

Outcome<Pipe> make_pipe() {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return fail(os_error_text(errno));
  Pipe p{UniqueFd(above_std_streams(fds[0])), UniqueFd(above_std_streams(fds[1]))};
  if (!p.read.valid() || !p.write.valid()) return fail(os_error_text(errno));
  return p;
}

// posix_spawn's attribute and action objects, released on every path.
struct SpawnSetup {
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attr;
  SpawnSetup() {
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attr);
  }
  ~SpawnSetup() {
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
  }
};

UniqueFd open_pidfd(pid_t pid) {
#ifdef SYS_pidfd_open
  const long fd = syscall(SYS_pidfd_open, pid, 0);
  if (fd >= 0) {
    fcntl(static_cast<int>(fd), F_SETFD, FD_CLOEXEC);
    return UniqueFd(static_cast<int>(fd));
  }
#endif
  (void)pid;
  return UniqueFd();
}

ExitInfo exit_from_status(int status) {
  ExitInfo info;
  if (WIFEXITED(status)) info.code = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) info.signal = WTERMSIG(status);
  return info;
}

}  // namespace

std::string ExitInfo::describe() const {
  if (code) return "ExitStatus(ExitStatus(" + std::to_string(*code) + "))";
  return "signal " + std::to_string(signal);
}

Outcome<ChildProcess> ChildProcess::spawn(const ChildSpec& launch) {
  SpawnSetup setup;
  std::optional<Pipe> in, out, err;
  auto plumb = [&](bool piped, int target, bool child_reads, std::optional<Pipe>& slot) -> Status {
    if (!piped) {
      const int rc = posix_spawn_file_actions_addopen(&setup.actions, target, "/dev/null",
                                                      child_reads ? O_RDONLY : O_WRONLY, 0);
      if (rc != 0) return fail(os_error_text(rc));
      return done();
    }
    auto p = make_pipe();
    if (!p) return fail(p.error());
    slot = std::move(*p);
    const int child_end = child_reads ? slot->read.get() : slot->write.get();
    const int rc = posix_spawn_file_actions_adddup2(&setup.actions, child_end, target);
    if (rc != 0) return fail(os_error_text(rc));
    return done();
  };
  if (auto s = plumb(launch.stdin_mode == StdinMode::Pipe, 0, true, in); !s) return fail(s.error());
  if (auto s = plumb(launch.capture_stdout, 1, false, out); !s) return fail(s.error());
  if (auto s = plumb(launch.capture_stderr, 2, false, err); !s) return fail(s.error());

  // Own process group (a time-limit kill reaches grandchildren too), no blocked
  // signals, and default dispositions for what the core ignores (SIGPIPE).
  sigset_t none, defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  for (int sig : {SIGPIPE, SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGCHLD, SIGUSR1, SIGUSR2}) sigaddset(&defaults, sig);
  posix_spawnattr_setflags(&setup.attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  posix_spawnattr_setpgroup(&setup.attr, 0);
  posix_spawnattr_setsigmask(&setup.attr, &none);
  posix_spawnattr_setsigdefault(&setup.attr, &defaults);

  const std::string program = launch.program.string();
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& a : launch.args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  pid_t pid = -1;
  const bool search = program.find('/') == std::string::npos;
  const int rc = search ? posix_spawnp(&pid, program.c_str(), &setup.actions, &setup.attr, argv.data(), environ)
                        : posix_spawn(&pid, program.c_str(), &setup.actions, &setup.attr, argv.data(), environ);
  if (rc != 0) return fail(os_error_text(rc));

  ChildProcess child;
  child.pid_ = pid;
  child.pidfd_ = open_pidfd(pid);
  if (in) child.stdin_ = std::move(in->write);
  if (out) child.stdout_ = std::move(out->read);
  if (err) child.stderr_ = std::move(err->read);
  return child;  // the child's ends close here, so EOF arrives when the child exits
}

ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)),
      pidfd_(std::move(other.pidfd_)),
      stdin_(std::move(other.stdin_)),
      stdout_(std::move(other.stdout_)),
      stderr_(std::move(other.stderr_)),
      exit_(std::exchange(other.exit_, std::nullopt)) {}

ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept {
  if (this != &other) {
    end_now();
    pid_ = std::exchange(other.pid_, -1);
    pidfd_ = std::move(other.pidfd_);
    stdin_ = std::move(other.stdin_);
    stdout_ = std::move(other.stdout_);
    stderr_ = std::move(other.stderr_);
    exit_ = std::exchange(other.exit_, std::nullopt);
  }
  return *this;
}

ChildProcess::~ChildProcess() { end_now(); }

void ChildProcess::end_now() {
  stdin_.reset();
  if (running()) {
    kill();
    try_reap(true);
  }
  stdout_.reset();
  stderr_.reset();
  pidfd_.reset();
}

Status ChildProcess::write_stdin(const void* data, std::size_t size) {
  if (!stdin_.valid()) return fail(os_error_text(EBADF));
  const auto* p = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = ::write(stdin_.get(), p, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN) {
        pollfd pfd{stdin_.get(), POLLOUT, 0};
        ::poll(&pfd, 1, 100);
        continue;
      }
      return fail(os_error_text(errno));
    }
    p += n;
    size -= static_cast<std::size_t>(n);
  }
  return done();
}

int ChildProcess::raise_stdin_pipe_size(int bytes) {
  if (!stdin_.valid()) return 0;
  fcntl(stdin_.get(), F_SETPIPE_SZ, bytes);  // a refusal leaves the old size
  const int now = fcntl(stdin_.get(), F_GETPIPE_SZ);
  return now < 0 ? 0 : now;
}

long ChildProcess::read_stdout(void* buffer, std::size_t size) {
  for (;;) {
    const ssize_t n = ::read(stdout_.get(), buffer, size);
    if (n < 0 && errno == EINTR) continue;
    return static_cast<long>(n);
  }
}

bool ChildProcess::try_reap(bool block) {
  if (pid_ <= 0 || exit_) return true;
  int status = 0;
  for (;;) {
    const pid_t r = ::waitpid(pid_, &status, block ? 0 : WNOHANG);
    if (r == pid_) {
      exit_ = exit_from_status(status);
      return true;
    }
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) {  // reaped elsewhere (should not happen): treat as ended
      exit_ = ExitInfo{};
      return true;
    }
    return false;
  }
}

std::optional<ExitInfo> ChildProcess::wait_for(std::chrono::milliseconds limit) {
  if (try_reap(false)) return exit_;
  const auto deadline = Clock::now() + limit;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return try_reap(false) ? exit_ : std::nullopt;
    if (pidfd_.valid()) {
      pollfd pfd{pidfd_.get(), POLLIN, 0};
      ::poll(&pfd, 1, static_cast<int>(std::min<long long>(left.count(), 1000)));
    } else {
      std::this_thread::sleep_for(std::min(left, std::chrono::milliseconds(2)));
    }
    if (try_reap(false)) return exit_;
  }
}

ExitInfo ChildProcess::wait() {
  try_reap(true);
  return exit_ ? *exit_ : ExitInfo{};
}

void ChildProcess::signal_group(int sig) {
  if (!running()) return;
  // The group's id is the child's pid; it can't be reused while the child is unreaped.
  if (::kill(-pid_, sig) != 0) ::kill(pid_, sig);
}

void ChildProcess::interrupt() { signal_group(SIGINT); }
void ChildProcess::terminate() { signal_group(SIGTERM); }
void ChildProcess::kill() { signal_group(SIGKILL); }

ProbeResult run_probe(const std::filesystem::path& program, const std::vector<std::string>& args,
                      const ProbeOptions& options) {
  ProbeResult result;
  ChildSpec launch{program, args, options.stdin_data.empty() ? StdinMode::Null : StdinMode::Pipe, true, true};
  auto spawned = ChildProcess::spawn(launch);
  if (!spawned) {
    result.spawn_error = spawned.error();
    return result;
  }
  ChildProcess& child = *spawned;
  const auto deadline = Clock::now() + options.limit;

  std::size_t fed = 0;
  if (child.stdin_fd() >= 0) fcntl(child.stdin_fd(), F_SETFL, O_NONBLOCK);
  char buffer[16384];
  for (;;) {
    pollfd fds[3];
    int n = 0;
    int out_i = -1, err_i = -1, in_i = -1;
    if (child.stdout_fd() >= 0) fds[out_i = n++] = {child.stdout_fd(), POLLIN, 0};
    if (child.stderr_fd() >= 0) fds[err_i = n++] = {child.stderr_fd(), POLLIN, 0};
    if (child.stdin_fd() >= 0) fds[in_i = n++] = {child.stdin_fd(), POLLOUT, 0};
    if (n == 0) break;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) {
      result.timed_out = true;
      break;
    }
    const int ready = ::poll(fds, static_cast<nfds_t>(n), static_cast<int>(std::min<long long>(left.count(), 1000)));
    if (ready < 0 && errno != EINTR) break;
    if (ready <= 0) continue;
    auto drain = [&](int index, std::string& sink, auto take) {
      if (index < 0 || !(fds[index].revents & (POLLIN | POLLHUP | POLLERR))) return;
      const ssize_t got = ::read(fds[index].fd, buffer, sizeof buffer);
      if (got > 0) {
        const std::size_t room = options.max_output > sink.size() ? options.max_output - sink.size() : 0;
        sink.append(buffer, std::min<std::size_t>(room, static_cast<std::size_t>(got)));
      } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
        take();  // end of stream
      }
    };
    drain(out_i, result.out, [&] { (void)child.take_stdout(); });
    drain(err_i, result.err, [&] { (void)child.take_stderr(); });
    if (in_i >= 0 && fds[in_i].revents) {
      if (fds[in_i].revents & (POLLERR | POLLHUP)) {
        child.close_stdin();
      } else {
        const ssize_t w = ::write(child.stdin_fd(), options.stdin_data.data() + fed, options.stdin_data.size() - fed);
        if (w > 0) fed += static_cast<std::size_t>(w);
        if ((w < 0 && errno != EAGAIN && errno != EINTR) || fed >= options.stdin_data.size()) child.close_stdin();
      }
    }
  }
  child.close_stdin();
  if (!result.timed_out) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (auto info = child.wait_for(std::max(left, std::chrono::milliseconds(0)))) {
      result.exit = *info;
      return result;
    }
    result.timed_out = true;
  }
  child.kill();
  result.exit = child.wait();
  return result;
}

}  // namespace vantelor
