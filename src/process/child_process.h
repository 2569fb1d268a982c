#pragma once
// process/: every child program starts here — FFmpeg, ffprobe, helper tools,
// the browser and the opener — with the lookup of the program to run.
// One process layer for every child program (FFmpeg, ffprobe, the browser, the
// opener): an argument vector, never a shell; standard streams piped with
// close-on-exec so no other child inherits them; the child in its own process group
// so a time-limit kill reaches whatever it started; every signal disposition back to
// its default and no signal blocked, whatever the core set for itself. SIGPIPE is
// ignored by the core, so writing to a child that died is a write error (EPIPE), not
// the end of the process.
#include "base/os_error.h"
#include "base/outcome.h"
#include "base/unique_fd.h"
#include "process/exit_status.h"

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantelor {


enum class StdinMode { Null, Pipe };

// A descriptor of the core's handed to the child under a fixed number (the
// browser's DevTools pipe on 3 and 4). The core keeps its own copy.
struct InheritedFd {
  int parent_fd = -1;
  int child_fd = -1;
};

struct ChildSpec {
  std::filesystem::path program{};  // a name without '/' is searched on PATH
  std::vector<std::string> args{};  // without the program name
  StdinMode stdin_mode = StdinMode::Null;
  bool capture_stdout = true;     // otherwise the null device
  bool capture_stderr = true;     // otherwise stderr_file, else the null device
  std::filesystem::path stderr_file{};  // appended to when stderr is not captured
  std::vector<InheritedFd> inherited_fds{};
  // Sent to the child when the thread that started it ends (the kernel ties the
  // signal to the thread, not the process): start such children from a thread that
  // lives as long as the core. 0: the child outlives the core.
  int parent_death_signal = 0;
  // The child's nice value, set before it runs so every thread it starts inherits
  // it. A value the system refuses (a raise without the right to it) leaves the
  // child at the core's.
  std::optional<int> nice{};
  // The files the child makes are the user's alone (umask 077): a capture's video
  // and what edits and stills write beside it. Set as well for every child handed
  // a held capture folder by its "/proc/self/fd/N" path.
  bool private_files = false;
};

class ChildProcess {
 public:
  // Starts the child. The failure text is the operating system's reason.
  static Outcome<ChildProcess> spawn(const ChildSpec& launch);

  ChildProcess(ChildProcess&& other) noexcept;
  ChildProcess& operator=(ChildProcess&& other) noexcept;
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  // A child still running is killed (its whole group) and reaped: callers who want
  // a graceful end (FFmpeg finalising its file) close stdin and wait first.
  ~ChildProcess();

  pid_t pid() const { return pid_; }
  bool running() const { return pid_ > 0 && !exit_; }

  // Writes every byte or answers the error ("Broken pipe (os error 32)" once the
  // child is gone). Blocking.
  Status write_stdin(const void* data, std::size_t size);
  Status write_stdin(std::string_view data) { return write_stdin(data.data(), data.size()); }
  void close_stdin() { stdin_.reset(); }
  // Raises the stdin pipe's capacity (Linux caps unprivileged pipes at 1 MiB);
  // answers the capacity now in force, or 0 when there is no stdin pipe.
  int raise_stdin_pipe_size(int bytes = 1 << 20);

  int stdin_fd() const { return stdin_.get(); }
  int stdout_fd() const { return stdout_.get(); }
  int stderr_fd() const { return stderr_.get(); }
  // Hands a pipe to a reader thread (the error-output drain) that owns it from now on.
  UniqueFd take_stdout() { return std::move(stdout_); }
  UniqueFd take_stderr() { return std::move(stderr_); }

  // Reads what stdout offers: >0 bytes, 0 at end of stream, -1 on error (errno set).
  long read_stdout(void* buffer, std::size_t size);

  // Waits for the end, at most `limit`; nothing when the child still runs.
  std::optional<ExitInfo> wait_for(std::chrono::milliseconds limit);
  ExitInfo wait();
  std::optional<ExitInfo> exit_info() const { return exit_; }
  // Gives the child up: it keeps running after this object is gone, and whoever
  // inherits it (init, once the core ends) reaps it.
  void abandon();

  // Signals the child's whole process group (no-op once reaped).
  void interrupt();  // SIGINT: FFmpeg finalises its output and exits
  void terminate();  // SIGTERM
  void kill();       // SIGKILL
  // SIGKILL to whatever is left of the child's group (its own children), also
  // after the child itself was reaped.
  void end_group();

 private:
  ChildProcess() = default;
  void signal_group(int sig);
  bool try_reap(bool block);
  void end_now();

  pid_t pid_ = -1;
  UniqueFd pidfd_;  // for waiting with a time limit; may be invalid on old kernels
  UniqueFd stdin_;
  UniqueFd stdout_;
  UniqueFd stderr_;
  std::optional<ExitInfo> exit_;
};

// The outcome of a short-lived child whose output is collected whole.
struct ProbeResult {
  std::string spawn_error;  // non-empty when the child could not start
  std::string out;          // raw bytes of stdout (capped)
  std::string err;          // raw bytes of stderr (capped)
  ExitInfo exit;
  bool timed_out = false;   // the limit passed: the group was killed
  bool stopped = false;     // the caller's stop flag was raised: the group was killed
  bool started() const { return spawn_error.empty(); }
};

struct ProbeOptions {
  std::chrono::milliseconds limit{15000};
  std::size_t max_output = 8u << 20;  // per stream; more is read and dropped
  std::string stdin_data;             // fed then closed; empty means the null device
  // Raised by another thread to end the child early (a dialog at shutdown).
  const std::atomic<bool>* stop = nullptr;
  bool private_files = false;  // as ChildSpec::private_files
};

// probe_options for a child that writes into a capture folder: its files are private.
inline ProbeOptions private_probe_options(std::chrono::milliseconds limit);

inline ProbeOptions probe_options(std::chrono::milliseconds limit) {
  ProbeOptions options;
  options.limit = limit;
  return options;
}

inline ProbeOptions private_probe_options(std::chrono::milliseconds limit) {
  ProbeOptions options = probe_options(limit);
  options.private_files = true;
  return options;
}

// The time limit every probe uses unless its caller says otherwise.
constexpr std::chrono::milliseconds kProbeLimit{15000};

// Runs a child to its end (or to the limit, then kills its group), collecting both
// streams. Never throws.
ProbeResult run_probe(const std::filesystem::path& program, const std::vector<std::string>& args,
                      const ProbeOptions& options = {});

// From now on no child starts: spawn answers "The program is ending". Waits for a
// start under way to finish, so that whoever ends the children next sees it.
void close_child_spawning();

}  // namespace vantelor
