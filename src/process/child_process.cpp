#include "process/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <shared_mutex>
#include <string_view>
#include <thread>

extern char** environ;

namespace vantelor {

namespace {

using Clock = std::chrono::steady_clock;

// Descriptors the child duplicates from are moved up to here first, so no dup2 in
// the child lands on a descriptor it still has to read from, and dup2 onto a fixed
// number always makes a fresh, inheritable copy (dup2 onto itself would keep the
// close-on-exec flag).
constexpr int kSourceFloor = 10;

int moved_up(int fd) {
  if (fd < 0 || fd >= kSourceFloor) return fd;
  const int moved = fcntl(fd, F_DUPFD_CLOEXEC, kSourceFloor);
  ::close(fd);
  return moved;
}

struct Pipe {
  UniqueFd read;
  UniqueFd write;
};

Outcome<Pipe> make_pipe() {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return fail(os_error_text(errno));
  Pipe p{UniqueFd(moved_up(fds[0])), UniqueFd(moved_up(fds[1]))};
  if (!p.read.valid() || !p.write.valid()) return fail(os_error_text(errno));
  return p;
}

// The program's path as execve needs it: a name without '/' is looked up on PATH
// here, before the fork, because the child may only make async-signal-safe calls.
Outcome<std::string> resolve_program(const std::string& program) {
  if (program.empty()) return fail(os_error_text(ENOENT));
  if (program.find('/') != std::string::npos) return program;
  const char* path = std::getenv("PATH");
  std::string_view dirs = path && *path ? path : "/usr/local/bin:/usr/bin:/bin";
  int last_error = ENOENT;
  while (true) {
    const std::size_t colon = dirs.find(':');
    std::string dir(dirs.substr(0, colon));
    if (dir.empty()) dir = ".";
    const std::string candidate = dir + "/" + program;
    struct stat st {};
    if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
      if (::access(candidate.c_str(), X_OK) == 0) return candidate;
      last_error = EACCES;
    }
    if (colon == std::string_view::npos) break;
    dirs.remove_prefix(colon + 1);
  }
  return fail(os_error_text(last_error));
}

// One step of the child's set-up: a descriptor to put at a fixed number, or the
// null device there when source is -1.
struct FdPlacement {
  int source;
  int target;
  int null_flags;
};

// Closes every descriptor from `from` up to (not including) `to`, or to the last
// one when `to` is 0. close_range where the kernel has it; else one by one up to
// `fd_limit`, which the parent read, since the child may not ask for it.
void close_from(unsigned from, unsigned to, unsigned fd_limit) {
  const unsigned last = to == 0 ? ~0U : to - 1;
  if (from > last) return;
#ifdef SYS_close_range
  if (::syscall(SYS_close_range, from, last, 0) == 0) return;
#endif
  for (unsigned fd = from; fd <= last && fd < fd_limit; ++fd) ::close(static_cast<int>(fd));
}

// Only the placed descriptors and the report pipe go into the new program: one
// opened elsewhere in the core without close-on-exec (a listening socket, a
// capture's file) would otherwise outlive the core in the child, holding a port
// or a file open. `keep` is sorted, made before the fork.
void close_unplaced(const std::vector<unsigned>& keep, unsigned fd_limit) {
  unsigned from = STDERR_FILENO + 1;
  for (const unsigned fd : keep) {
    close_from(from, fd, fd_limit);
    from = fd + 1;
  }
  close_from(from, 0, fd_limit);
}

// The numbers above the three streams that the child keeps, in order.
std::vector<unsigned> kept_descriptors(const std::vector<FdPlacement>& placements, int report) {
  std::vector<unsigned> keep;
  for (const FdPlacement& p : placements) {
    if (p.target > STDERR_FILENO) keep.push_back(static_cast<unsigned>(p.target));
  }
  if (report > STDERR_FILENO) keep.push_back(static_cast<unsigned>(report));
  std::sort(keep.begin(), keep.end());
  keep.erase(std::unique(keep.begin(), keep.end()), keep.end());
  return keep;
}

// Runs in the forked child: async-signal-safe calls only, then exec. A failure is
// written as its errno to the report pipe, which the parent reads.
[[noreturn]] void become_child(const std::vector<FdPlacement>& placements, const char* program, char* const* argv,
                               pid_t parent, int death_signal, std::optional<int> nice, int report,
                               const std::vector<unsigned>& keep, unsigned fd_limit, bool private_files) {
  auto fail_with = [report](int error) {
    (void)!::write(report, &error, sizeof error);
    ::_exit(127);
  };
  ::setpgid(0, 0);
  if (nice) (void)::setpriority(PRIO_PROCESS, 0, *nice);
  if (private_files) ::umask(0077);
  if (death_signal != 0) {
    if (::prctl(PR_SET_PDEATHSIG, death_signal) != 0) fail_with(errno);
    // The parent may have ended before the signal was armed.
    if (::getppid() != parent) ::_exit(127);
  }
  struct sigaction defaults {};
  defaults.sa_handler = SIG_DFL;
  sigemptyset(&defaults.sa_mask);
  for (int sig = 1; sig < NSIG; ++sig) {
    if (sig != SIGKILL && sig != SIGSTOP) ::sigaction(sig, &defaults, nullptr);
  }
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  for (const FdPlacement& p : placements) {
    if (p.source >= 0) {
      if (::dup2(p.source, p.target) < 0) fail_with(errno);
    } else {
      const int fd = ::open("/dev/null", p.null_flags);
      if (fd < 0) fail_with(errno);
      if (fd != p.target) {
        if (::dup2(fd, p.target) < 0) fail_with(errno);
        ::close(fd);
      }
    }
  }
  close_unplaced(keep, fd_limit);
  ::execve(program, argv, environ);
  fail_with(errno);
  ::_exit(127);
}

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

// The descriptors of the core that an argument names as "/proc/self/fd/N" (a
// folder a command holds open, so that a link swapped in for it leads nowhere):
// the child gets each under the same number, so the path names the same open
// folder to it. Only descriptors open in the core count, and never the streams.
std::vector<int> descriptors_named_in(const std::vector<std::string>& args) {
  static constexpr std::string_view kPrefix = "/proc/self/fd/";
  std::vector<int> named;
  for (const std::string& arg : args) {
    for (std::size_t at = arg.find(kPrefix); at != std::string::npos; at = arg.find(kPrefix, at + 1)) {
      std::size_t i = at + kPrefix.size();
      long fd = 0;
      const std::size_t digits_from = i;
      while (i < arg.size() && arg[i] >= '0' && arg[i] <= '9' && fd < 1 << 20) fd = fd * 10 + (arg[i++] - '0');
      if (i == digits_from || fd <= STDERR_FILENO || fd >= 1 << 20) continue;
      if (::fcntl(static_cast<int>(fd), F_GETFD) < 0) continue;
      if (std::find(named.begin(), named.end(), fd) == named.end()) named.push_back(static_cast<int>(fd));
    }
  }
  return named;
}

// Held shared by every start and exclusively by close_child_spawning, so that once
// the way out has ended the children none appears behind its back.
std::shared_mutex spawn_gate;
bool spawning_closed = false;  // guarded by spawn_gate

}  // namespace

void close_child_spawning() {
  std::unique_lock gate(spawn_gate);
  spawning_closed = true;
}

Outcome<ChildProcess> ChildProcess::spawn(const ChildSpec& launch) {
  std::shared_lock gate(spawn_gate);
  if (spawning_closed) return fail("The program is ending");
  auto program = resolve_program(launch.program.string());
  if (!program) return fail(program.error());

  std::optional<Pipe> in, out, err;
  UniqueFd stderr_file;
  std::vector<UniqueFd> inherited;  // moved-up copies, closed in the parent afterwards
  std::vector<FdPlacement> placements;
  auto stream = [&](bool piped, int target, bool child_reads, std::optional<Pipe>& slot) -> Status {
    if (!piped) {
      placements.push_back({-1, target, child_reads ? O_RDONLY : O_WRONLY});
      return done();
    }
    auto p = make_pipe();
    if (!p) return fail(p.error());
    slot = std::move(*p);
    placements.push_back({child_reads ? slot->read.get() : slot->write.get(), target, 0});
    return done();
  };
  if (auto s = stream(launch.stdin_mode == StdinMode::Pipe, 0, true, in); !s) return fail(s.error());
  if (auto s = stream(launch.capture_stdout, 1, false, out); !s) return fail(s.error());
  if (!launch.capture_stderr && !launch.stderr_file.empty()) {
    stderr_file.reset(moved_up(
        ::open(launch.stderr_file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600)));
    if (!stderr_file.valid()) return fail(os_error_text(errno));
    placements.push_back({stderr_file.get(), 2, 0});
  } else if (auto s = stream(launch.capture_stderr, 2, false, err); !s) {
    return fail(s.error());
  }
  std::vector<InheritedFd> handed = launch.inherited_fds;
  const std::vector<int> named = descriptors_named_in(launch.args);
  const bool private_files = launch.private_files || !named.empty();
  for (const int fd : named) {
    const bool placed = std::any_of(handed.begin(), handed.end(), [fd](const InheritedFd& h) { return h.child_fd == fd; });
    if (!placed) handed.push_back({fd, fd});
  }
  for (const InheritedFd& fd : handed) {
    UniqueFd copy(fcntl(fd.parent_fd, F_DUPFD_CLOEXEC, kSourceFloor));
    if (!copy.valid()) return fail(os_error_text(errno));
    placements.push_back({copy.get(), fd.child_fd, 0});
    inherited.push_back(std::move(copy));
  }

  std::vector<char*> argv;
  const std::string name = launch.program.string();
  argv.push_back(const_cast<char*>(name.c_str()));
  for (const std::string& a : launch.args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  int report_fds[2];
  if (pipe2(report_fds, O_CLOEXEC) != 0) return fail(os_error_text(errno));
  UniqueFd report_read(report_fds[0]);
  UniqueFd report_write(moved_up(report_fds[1]));  // never on a number the child fills
  if (!report_write.valid()) return fail(os_error_text(errno));
  const pid_t parent = ::getpid();
  const auto fd_limit = static_cast<unsigned>(std::max(::sysconf(_SC_OPEN_MAX), 1024L));
  const std::vector<unsigned> keep = kept_descriptors(placements, report_write.get());
  const pid_t pid = ::fork();
  if (pid < 0) return fail(os_error_text(errno));
  if (pid == 0) {
    become_child(placements, program->c_str(), argv.data(), parent, launch.parent_death_signal, launch.nice,
                 report_write.get(), keep, fd_limit, private_files);
  }
  report_write.reset();
  // Closed at exec (nothing read) or written with the reason the child could not start.
  int child_error = 0;
  ssize_t got;
  do {
    got = ::read(report_read.get(), &child_error, sizeof child_error);
  } while (got < 0 && errno == EINTR);
  if (got == static_cast<ssize_t>(sizeof child_error)) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return fail(os_error_text(child_error));
  }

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

void ChildProcess::abandon() {
  pid_ = -1;
  exit_.reset();
  pidfd_.reset();
  stdin_.reset();
  stdout_.reset();
  stderr_.reset();
}

void ChildProcess::interrupt() { signal_group(SIGINT); }
void ChildProcess::terminate() { signal_group(SIGTERM); }
void ChildProcess::kill() { signal_group(SIGKILL); }

void ChildProcess::end_group() {
  // The group's id stays reserved while any member lives, so this reaches no stranger.
  if (pid_ > 0) ::kill(-pid_, SIGKILL);
}

ProbeResult run_probe(const std::filesystem::path& program, const std::vector<std::string>& args,
                      const ProbeOptions& options) {
  ProbeResult result;
  ChildSpec launch{.program = program,
                   .args = args,
                   .stdin_mode = options.stdin_data.empty() ? StdinMode::Null : StdinMode::Pipe,
                   .private_files = options.private_files};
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
    if (options.stop && options.stop->load()) {
      result.stopped = true;
      break;
    }
    const long long slice = options.stop ? 200 : 1000;
    const int ready = ::poll(fds, static_cast<nfds_t>(n), static_cast<int>(std::min<long long>(left.count(), slice)));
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
  if (!result.timed_out && !result.stopped) {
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
