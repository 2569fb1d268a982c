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

fs::path descriptor_path(int fd) { return fs::path("/proc/self/fd") / std::to_string(fd); }

CaptureFolder::CaptureFolder(UniqueFd fd, fs::path root, std::string id)
    : fd_(std::move(fd)), root_(std::move(root)), id_(std::move(id)), shown_(root_ / id_),
      through_(descriptor_path(fd_.get())) {}

Outcome<CaptureFolder> CaptureFolder::open(const fs::path& root, std::string_view id) {
  auto folder = open_capture_folder(root, id);
  if (!folder) return fail(folder.error());
  if (!folder->valid()) return fail("Recording not found: " + std::string(id));
  return CaptureFolder(std::move(*folder), root, std::string(id));
}

Outcome<std::optional<CaptureFolder>> CaptureFolder::open_if_present(const fs::path& root, std::string_view id) {
  auto folder = open_capture_folder(root, id);
  if (!folder) return fail(folder.error());
  if (!folder->valid()) return std::optional<CaptureFolder>();
  return std::optional<CaptureFolder>(CaptureFolder(std::move(*folder), root, std::string(id)));
}

fs::path CaptureFolder::shown_path(const fs::path& p) const {
  const std::string text = p.string();
  const std::string prefix = through_.string();
  if (text == prefix) return shown_;
  if (text.size() > prefix.size() && text.compare(0, prefix.size(), prefix) == 0 && text[prefix.size()] == '/') {
    return shown_ / text.substr(prefix.size() + 1);
  }
  return p;
}

Outcome<fs::path> CaptureFolder::regular_file(std::string_view name) const {
  const std::string entry(name);
  struct stat st {};
  if (::fstatat(fd_.get(), entry.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT) {
    return fail("Recording not found: " + id_);
  }
  auto opened = open_regular_beneath(through_, entry, O_RDONLY);
  if (!opened) return fail(entry + ": " + opened.error());
  return file(name);
}

Status CaptureFolder::still_in_place() const {
  auto again = open_capture_folder(root_, id_);
  struct stat now {}, held {};
  if (again && again->valid() && ::fstat(again->get(), &now) == 0 && ::fstat(fd_.get(), &held) == 0 &&
      now.st_dev == held.st_dev && now.st_ino == held.st_ino) {
    return done();
  }
  return fail("Failed to open recording folder: the folder was moved or replaced while in use");
}

}  // namespace vantelor
