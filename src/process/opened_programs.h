#pragma once
// Programs the core starts for the user (the desktop's opener, the file manager's
// "show item" call) and never ends itself: each is reaped once it has finished,
// and whatever still runs when the core ends is left running for the user.
#include "process/child_process.h"

#include <mutex>
#include <vector>

namespace vantelor {

class OpenedPrograms {
 public:
  OpenedPrograms() = default;
  OpenedPrograms(const OpenedPrograms&) = delete;
  OpenedPrograms& operator=(const OpenedPrograms&) = delete;
  ~OpenedPrograms();

  // Starts the program with the null device on its streams; the OS's reason when
  // it cannot start.
  Status start(const std::filesystem::path& program, const std::vector<std::string>& args);
  // The programs started and not yet seen to finish.
  std::size_t running();

 private:
  void reap_finished();  // with mutex_ held

  std::mutex mutex_;
  std::vector<ChildProcess> children_;  // guarded by mutex_
};

}  // namespace vantelor
