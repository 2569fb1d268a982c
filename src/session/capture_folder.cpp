#include "session/capture_folder.h"

#include "base/open_beneath.h"
#include "base/os_error.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <string>

namespace vantelor {
namespace fs = std::filesystem;

Outcome<UniqueFd> open_capture_folder(const fs::path& root, std::string_view id) {
  struct stat st {};
  if (::lstat((root / id).c_str(), &st) != 0 && errno == ENOENT) return UniqueFd();
  auto opened = open_beneath(root, fs::path(std::string(id)), O_RDONLY | O_DIRECTORY);
  if (!opened) return fail("Failed to open recording folder: " + opened.error());
  return std::move(*opened);
}

Outcome<fs::path> capture_file(const fs::path& root, std::string_view id, std::string_view name) {
  const std::string not_found = "Recording not found: " + std::string(id);
  auto folder = open_capture_folder(root, id);
  if (!folder) return fail(folder.error());
  if (!folder->valid()) return fail(not_found);
  const fs::path file = fs::path(std::string(id)) / std::string(name);
  struct stat st {};
  if (::fstatat(folder->get(), std::string(name).c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT) {
    return fail(not_found);
  }
  auto opened = open_regular_beneath(root, file, O_RDONLY);
  if (!opened) return fail(std::string(name) + ": " + opened.error());
  return root / file;
}

}  // namespace vantelor
