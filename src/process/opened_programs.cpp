#include "process/opened_programs.h"

#include <algorithm>
#include <set>

namespace vantelor {
namespace {

std::mutex users_mutex;
std::set<pid_t>& users_pids() {  // guarded by users_mutex
  static std::set<pid_t> pids;
  return pids;
}

void remember(pid_t pid, bool running) {
  std::lock_guard lock(users_mutex);
  if (running) {
    users_pids().insert(pid);
  } else {
    users_pids().erase(pid);
  }
}

}  // namespace

bool is_users_program(pid_t pid) {
  std::lock_guard lock(users_mutex);
  return users_pids().count(pid) > 0;
}

// The table of the user's programs is made first, so it outlives every instance,
// static ones too, whose destructor still writes to it.
OpenedPrograms::OpenedPrograms() { (void)users_pids(); }

OpenedPrograms::~OpenedPrograms() {
  std::lock_guard lock(mutex_);
  reap_finished();
  for (ChildProcess& child : children_) {
    remember(child.pid(), false);
    child.abandon();
  }
}

Status OpenedPrograms::start(const std::filesystem::path& program, const std::vector<std::string>& args) {
  auto started = start_watched(program, args, std::chrono::milliseconds(0));
  if (!started) return fail(started.error());
  return done();
}

Outcome<std::optional<ExitInfo>> OpenedPrograms::start_watched(const std::filesystem::path& program,
                                                               const std::vector<std::string>& args,
                                                               std::chrono::milliseconds watch) {
  ChildSpec launch_settings{.program = program, .args = args, .capture_stdout = false, .capture_stderr = false};
  auto child = ChildProcess::spawn(launch_settings);
  if (!child) return fail(child.error());
  if (watch.count() > 0) {
    if (auto ended = child->wait_for(watch)) return std::optional<ExitInfo>(*ended);
  }
  std::lock_guard lock(mutex_);
  reap_finished();
  remember(child->pid(), true);
  children_.push_back(std::move(*child));
  return std::optional<ExitInfo>();
}

std::size_t OpenedPrograms::running() {
  std::lock_guard lock(mutex_);
  reap_finished();
  return children_.size();
}

void OpenedPrograms::reap_finished() {
  children_.erase(std::remove_if(children_.begin(), children_.end(),
                                 [](ChildProcess& c) {
                                   const pid_t pid = c.pid();
                                   if (!c.wait_for(std::chrono::milliseconds(0))) return false;
                                   remember(pid, false);
                                   return true;
                                 }),
                  children_.end());
}

}  // namespace vantelor
