#pragma once
// One edit at a time per capture: two edits of one folder would write over each
// other's results, and a second one started by mistake should be told, not queued.
#include <filesystem>
#include <optional>
#include <string>

namespace vantelor {

class CaptureEditLock {
 public:
  // Nothing when another edit holds the folder.
  static std::optional<CaptureEditLock> try_acquire(const std::filesystem::path& capture_folder);

  CaptureEditLock(CaptureEditLock&& other) noexcept : key_(std::move(other.key_)) { other.key_.clear(); }
  CaptureEditLock& operator=(CaptureEditLock&&) = delete;
  CaptureEditLock(const CaptureEditLock&) = delete;
  CaptureEditLock& operator=(const CaptureEditLock&) = delete;
  ~CaptureEditLock();

 private:
  explicit CaptureEditLock(std::string key) : key_(std::move(key)) {}
  std::string key_;
};

}  // namespace vantelor
