#pragma once
// Programs the core starts for the user (the desktop's opener, the file manager's
// "show item" call) and never ends itself: each is reaped once it has finished,
// and whatever still runs when the core ends is left running for the user.
#include "process/child_process.h"

#include <chrono>
#include <mutex>
#include <optional>
#include <vector>

namespace vantelor {

// Whether a child is one of the user's programs, which the core's way out leaves
// running (every instance's programs count).
bool is_users_program(pid_t pid);

class OpenedPrograms {
 public:
  OpenedPrograms();
  OpenedPrograms(const OpenedPrograms&) = delete;
  OpenedPrograms& operator=(const OpenedPrograms&) = delete;
  ~OpenedPrograms();

  // Starts the program with the null device on its streams; the OS's reason when
  // it cannot start.
  Status start(const std::filesystem::path& program, const std::vector<std::string>& args);
  // As start, then watched for up to `watch`: how it ended when it ended by then
  // (a desktop opener that found no handler); nothing while it still runs, and
  // it is then kept like the others.
  Outcome<std::optional<ExitInfo>> start_watched(const std::filesystem::path& program,
                                                 const std::vector<std::string>& args,
                                                 std::chrono::milliseconds watch);
  // The programs started and not yet seen to finish.
  std::size_t running();

 private:
  void reap_finished();  // with mutex_ held

  std::mutex mutex_;
  std::vector<ChildProcess> children_;  // guarded by mutex_
};

}  // namespace vantelor
