#pragma once
// A private folder for one edit's pieces and lists, inside the capture folder (so
// finished files move into place by a rename), removed with everything in it when
// the run ends, whether it succeeded or not.
#include "base/outcome.h"

#include <filesystem>
#include <string>

namespace vantelor {

class WorkFolder {
 public:
  static Outcome<WorkFolder> create(const std::filesystem::path& capture_folder);

  WorkFolder(WorkFolder&& other) noexcept : path_(std::move(other.path_)) { other.path_.clear(); }
  WorkFolder& operator=(WorkFolder&&) = delete;
  WorkFolder(const WorkFolder&) = delete;
  WorkFolder& operator=(const WorkFolder&) = delete;
  ~WorkFolder();

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path file(const std::string& name) const { return path_ / name; }

 private:
  explicit WorkFolder(std::filesystem::path path) : path_(std::move(path)) {}
  std::filesystem::path path_;
};

// Moves a finished file of the work folder over `target`; the cause on failure.
Status move_into_place(const std::filesystem::path& finished, const std::filesystem::path& target);

}  // namespace vantelor
