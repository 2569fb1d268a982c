#include "process/opened_programs.h"

#include <algorithm>

namespace vantelor {

OpenedPrograms::~OpenedPrograms() {
  std::lock_guard lock(mutex_);
  reap_finished();
  for (ChildProcess& child : children_) child.abandon();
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
                                 [](ChildProcess& c) { return c.wait_for(std::chrono::milliseconds(0)).has_value(); }),
                  children_.end());
}

}  // namespace vantelor
