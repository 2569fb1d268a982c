#include "files/path_check.h"

#include "base/logger.h"
#include "base/os_error.h"

#include <stdlib.h>

#include <cerrno>
#include <memory>

namespace vantelor {
namespace fs = std::filesystem;

namespace {

std::optional<fs::path> real_path(const fs::path& path, int& error) {
  std::unique_ptr<char, decltype(&::free)> resolved(::realpath(path.c_str(), nullptr), &::free);
  if (!resolved) {
    error = errno;
    return std::nullopt;
  }
  return fs::path(resolved.get());
}

Failure denied(std::string_view path) {
  LOG_WARN("Path traversal attempt blocked: {}", path);
  return fail(kAccessDenied);
}

// Media paths are absolute; a relative one would depend on the working directory.
std::optional<fs::path> media_canonical(std::string_view path) {
  if (path.empty() || path.front() != '/' || path.find('\0') != std::string_view::npos) return std::nullopt;
  std::error_code ec;
  fs::path canonical = fs::weakly_canonical(fs::path(std::string(path)), ec);
  if (ec) return std::nullopt;
  return canonical;
}

bool inside_existing(const fs::path& canonical, const fs::path& root) {
  int error = 0;
  if (root.empty()) return false;
  const auto resolved = real_path(root, error);
  return resolved && is_within(canonical, *resolved);
}

bool granted(const fs::path& canonical, const FileAccess& access) {
  return access.is_granted && access.is_granted(canonical);
}

}  // namespace

// Editors that stay open must not bring back a capture that was deleted or renamed:
// nothing is written into a capture folder that is no longer there.
std::optional<fs::path> capture_folder_of(const fs::path& canonical, const fs::path& recordings_root) {
  if (recordings_root.empty()) return std::nullopt;
  std::error_code ec;
  const fs::path root = fs::weakly_canonical(recordings_root, ec);
  if (ec || canonical == root || !is_within(canonical, root)) return std::nullopt;
  const fs::path below = canonical.lexically_relative(root);
  if (std::distance(below.begin(), below.end()) < 2) return std::nullopt;  // directly in the root
  return root / *below.begin();
}

Status refuse_library_folder(const fs::path& canonical, const fs::path& recordings_root) {
  if (recordings_root.empty()) return done();
  std::error_code ec;
  const fs::path root = fs::weakly_canonical(recordings_root, ec);
  if (ec) return done();
  if (canonical == root) return fail("the recordings folder is not a file");
  if (is_within(canonical, root)) {
    const fs::path below = canonical.lexically_relative(root);
    if (std::distance(below.begin(), below.end()) == 1) return fail("a recording's folder is not a file");
  }
  return done();
}

Status capture_folder_present(const fs::path& canonical, const fs::path& recordings_root) {
  const auto folder = capture_folder_of(canonical, recordings_root);
  std::error_code ec;
  if (!folder || fs::is_directory(*folder, ec)) return done();
  return fail("capture folder no longer exists: " + folder->string());
}

bool is_within(const fs::path& path, const fs::path& root) {
  auto p = path.begin();
  for (auto r = root.begin(); r != root.end(); ++r, ++p) {
    if (r->empty()) continue;  // a trailing separator
    if (p == path.end() || *p != *r) return false;
  }
  return true;
}

Outcome<CheckedPath> validate_path(std::string_view path, const fs::path& allowed_root) {
  int error = 0;
  auto canonical = real_path(fs::path(path), error);
  if (!canonical) return fail("Invalid path: " + os_error_text(error));
  // A root that does not exist matches nothing.
  auto root = real_path(allowed_root, error);
  if (!root || !is_within(*canonical, *root)) return denied(path);
  CheckedPath checked{*canonical, *root, canonical->lexically_relative(*root)};
  if (checked.below == ".") checked.below.clear();
  return checked;
}

namespace {

Outcome<CheckedPath> confine_canonical(const fs::path& canonical, std::string_view path, const FileAccess& access) {
  int error = 0;
  CheckedPath checked;
  if (auto root = real_path(access.allowed_root, error); root && is_within(canonical, *root)) {
    checked = {canonical, *root, canonical.lexically_relative(*root)};
  } else if (access.is_granted && access.is_granted(canonical)) {
    checked = {canonical, "/", canonical.relative_path()};
  } else {
    return denied(path);
  }
  if (checked.below == ".") checked.below.clear();
  return checked;
}

}  // namespace

Outcome<CheckedPath> confine_path(std::string_view path, const FileAccess& access) {
  if (path.empty()) return denied(path);
  std::error_code ec;
  const fs::path canonical = fs::weakly_canonical(fs::absolute(fs::path(path), ec), ec);
  if (ec) return denied(path);
  return confine_canonical(canonical, path, access);
}

Outcome<CheckedPath> confine_entry(std::string_view path, const FileAccess& access) {
  if (path.empty()) return denied(path);
  fs::path given(path);
  if (!given.has_filename()) given = given.parent_path();  // "folder/" names the folder
  const fs::path name = given.filename();
  // "." and ".." name no entry of their own to move.
  if (name.empty() || name == "." || name == "..") return confine_path(path, access);
  std::error_code ec;
  const fs::path folder = fs::weakly_canonical(fs::absolute(given, ec).parent_path(), ec);
  if (ec) return denied(path);
  return confine_canonical(folder / name, path, access);
}

bool in_recordings_or_granted(const fs::path& canonical, const FileAccess& access) {
  int error = 0;
  const auto root = access.recordings_root.empty() ? std::nullopt : real_path(access.recordings_root, error);
  if (root && canonical != *root && is_within(canonical, *root)) return true;
  return granted(canonical, access);
}

Outcome<fs::path> confine_media_output(std::string_view path, const FileAccess& access) {
  const auto canonical = media_canonical(path);
  if (!canonical || !in_recordings_or_granted(*canonical, access)) return denied(path);
  return *canonical;
}

Outcome<fs::path> confine_media_input(std::string_view path, const FileAccess& access) {
  const auto canonical = media_canonical(path);
  if (!canonical) return denied(path);
  if (capture_folder_of(*canonical, access.recordings_root)) return *canonical;
  for (const fs::path& resources : access.resource_roots) {
    if (inside_existing(*canonical, resources)) return *canonical;
  }
  if (granted(*canonical, access)) return *canonical;
  return denied(path);
}

}  // namespace vantelor
