#pragma once
// Moves a finished file into place. A rename can fail for a moment while another
// program (a virus scanner, an indexer) holds the target, so it is tried again.
#include "base/outcome.h"

#include <chrono>
#include <filesystem>
#include <functional>

namespace vantelor {

struct RenameSteps {
  // One rename attempt: 0, or the errno of its failure.
  std::function<int(const std::filesystem::path& from, const std::filesystem::path& to)> rename;
  std::function<void(std::chrono::milliseconds)> wait;
};

// The real rename(2) and a sleep of the calling worker.
const RenameSteps& system_rename_steps();

// Up to five retries after the first attempt, waiting 50 ms times the retry's number
// before each; the error of the last attempt when none succeeded. No copy fallback.
Status rename_with_retry(const std::filesystem::path& from, const std::filesystem::path& to,
                         const RenameSteps& steps = system_rename_steps());

}  // namespace vantelor
