#pragma once
// Whole-file writes that never leave half a file: the bytes go to a temporary file
// beside the target, which is renamed over the target only once it is complete.
#include "base/os_error.h"
#include "base/outcome.h"
#include "base/unique_fd.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vantelor {

// The system's text of a failed step; another name for os_error_text.
inline std::string errno_text(int error_number) { return os_error_text(error_number); }

// Writes every byte to the descriptor, resuming after interruptions.
Status write_all_to_fd(int fd, std::string_view bytes);

// A file being written beside its target. It is removed when the object goes away
// unless it was committed (or keep() was called after it was renamed into place).
// Move-only.
class TempFile {
 public:
  // "<target>.tmp": the name create_beside writes, which stored folders and the
  // clean-up at start know.
  static std::filesystem::path path_beside(const std::filesystem::path& target);
  // "<target>.tmp", replacing an earlier leftover of that name.
  static Outcome<TempFile> create_beside(const std::filesystem::path& target);
  // "<target>.<random>.tmp", created exclusively, so two writers of one target never
  // share a temporary file.
  static Outcome<TempFile> create_unique_beside(const std::filesystem::path& target);
  // Whether a file name has the form create_unique_beside gives it.
  static bool is_unique_name(std::string_view file_name);

  TempFile(TempFile&& other) noexcept;
  TempFile& operator=(TempFile&& other) = delete;
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  ~TempFile();

  const std::filesystem::path& path() const { return path_; }
  Status write_all(std::string_view bytes);
  // The data must be on disk before a name points at it, or a crash could leave an
  // empty file under the final name.
  Status sync_and_close();
  // Renames the written file onto the target; on failure the file stays to be
  // removed with this object.
  Status commit(const std::filesystem::path& target);
  // Renamed into place: nothing left to remove.
  void keep() { path_.clear(); }
  void remove();

 private:
  TempFile(std::filesystem::path path, UniqueFd fd) : path_(std::move(path)), fd_(std::move(fd)) {}

  std::filesystem::path path_;
  UniqueFd fd_;
};

// The failure carries the cause; the temporary file ("<name>.tmp") is removed on
// failure.
Status write_file_atomically(const std::filesystem::path& path, std::string_view bytes);
// The same inside an open folder, `name` being one component of it. A link found
// at the temporary name is refused, not written through: the folder was opened so
// that nothing is written outside it.
Status write_file_atomically_at(int dir, const std::string& name, std::string_view bytes);

}  // namespace vantelor
