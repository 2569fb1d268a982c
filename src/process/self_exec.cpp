#include "process/self_exec.h"

#include "base/os_error.h"
#include "process/opened_programs.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace vantelor {
namespace {

// The children of this process, found by the parent field of each process's status.
std::vector<pid_t> child_pids() {
  std::vector<pid_t> out;
  const pid_t self = ::getpid();
  DIR* proc = ::opendir("/proc");
  if (!proc) return out;
  while (const dirent* e = ::readdir(proc)) {
    char* end = nullptr;
    const long pid = std::strtol(e->d_name, &end, 10);
    if (pid <= 0 || *end != '\0') continue;
    std::ifstream status(std::string("/proc/") + e->d_name + "/status");
    for (std::string line; std::getline(status, line);) {
      if (line.rfind("PPid:", 0) == 0) {
        if (std::strtol(line.c_str() + 5, nullptr, 10) == self && !is_users_program(static_cast<pid_t>(pid))) {
          out.push_back(static_cast<pid_t>(pid));
        }
        break;
      }
    }
  }
  ::closedir(proc);
  return out;
}

void signal_child(pid_t pid, int sig) {
  // Children start in a group of their own, so the group carries what they started.
  if (::getpgid(pid) == pid) ::kill(-pid, sig);
  ::kill(pid, sig);
}

}  // namespace

std::size_t end_child_processes(std::chrono::milliseconds grace) {
  const auto children = child_pids();
  for (pid_t pid : children) signal_child(pid, SIGTERM);
  const auto deadline = std::chrono::steady_clock::now() + grace;
  std::vector<pid_t> left = children;
  while (!left.empty()) {
    std::vector<pid_t> still;
    for (pid_t pid : left) {
      const pid_t r = ::waitpid(pid, nullptr, WNOHANG);
      if (r == 0) still.push_back(pid);
    }
    left.swap(still);
    if (left.empty()) break;
    if (std::chrono::steady_clock::now() >= deadline) {
      for (pid_t pid : left) {
        signal_child(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
      }
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return children.size();
}

void close_descriptors_on_exec() {
  DIR* fds = ::opendir("/proc/self/fd");
  if (!fds) return;
  const int own = ::dirfd(fds);
  std::vector<int> all;
  while (const dirent* e = ::readdir(fds)) {
    char* end = nullptr;
    const long fd = std::strtol(e->d_name, &end, 10);
    if (*end == '\0' && fd > STDERR_FILENO && fd != own) all.push_back(static_cast<int>(fd));
  }
  ::closedir(fds);
  for (int fd : all) {
    const int flags = ::fcntl(fd, F_GETFD);
    if (flags >= 0) ::fcntl(fd, F_SETFD, flags | FD_CLOEXEC);
  }
}

std::vector<std::string> own_arguments() {
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  std::vector<std::string> args;
  for (std::string arg; std::getline(in, arg, '\0');) args.push_back(arg);
  if (!args.empty()) args.erase(args.begin());
  return args;
}

Failure exec_self(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  close_descriptors_on_exec();
  // The new image starts as a fresh launch would: no signal blocked.
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  ::execve("/proc/self/exe", argv.data(), environ);
  return fail("Failed to restart: " + os_error_text(errno));
}

}  // namespace vantelor
