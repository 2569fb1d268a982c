#include "edits/capture_lock.h"

#include <mutex>
#include <set>

namespace vantelor {

namespace {

std::mutex held_mutex;
std::set<std::string> held;  // guarded by held_mutex

// The same folder reached through "a/../b" or a link is the same capture.
std::string folder_key(const std::filesystem::path& folder) {
  std::error_code ec;
  const auto canonical = std::filesystem::weakly_canonical(folder, ec);
  return (ec ? folder.lexically_normal() : canonical).string();
}

}  // namespace

std::optional<CaptureEditLock> CaptureEditLock::try_acquire(const std::filesystem::path& capture_folder) {
  std::string key = folder_key(capture_folder);
  std::lock_guard lock(held_mutex);
  if (!held.insert(key).second) return std::nullopt;
  return CaptureEditLock(std::move(key));
}

CaptureEditLock::~CaptureEditLock() {
  if (key_.empty()) return;
  std::lock_guard lock(held_mutex);
  held.erase(key_);
}

}  // namespace vantelor
