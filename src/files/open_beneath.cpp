#include "files/open_beneath.h"

#include "base/os_error.h"
#include "base/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace vantelor {
namespace fs = std::filesystem;

namespace {

constexpr int kDirFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

bool plain_component(const fs::path& part) { return !part.empty() && part != "." && part != ".." && part != "/"; }

// Walks the folders of `dirs` below root; creates the missing ones past the first `keep`.
Outcome<UniqueFd> walk_dirs(const fs::path& root, const fs::path& dirs, bool create, std::size_t keep = 0) {
  UniqueFd dir(::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!dir.valid()) return fail(os_error_text(errno));
  std::size_t depth = 0;
  for (const fs::path& part : dirs) {
    if (!plain_component(part)) return fail(os_error_text(EINVAL));
    int fd = ::openat(dir.get(), part.c_str(), kDirFlags);
    if (fd < 0 && errno == ENOENT && create && depth >= keep) {
      if (::mkdirat(dir.get(), part.c_str(), 0755) != 0 && errno != EEXIST) return fail(os_error_text(errno));
      fd = ::openat(dir.get(), part.c_str(), kDirFlags);
    }
    // ELOOP or ENOTDIR here is a link or a file where a folder was checked.
    if (fd < 0) return fail(os_error_text(errno));
    dir = UniqueFd(fd);
    ++depth;
  }
  return dir;
}

}  // namespace

Outcome<UniqueFd> open_beneath(const fs::path& root, const fs::path& relative, int flags, mode_t mode) {
  const fs::path leaf = relative.filename();
  auto dir = walk_dirs(root, relative.parent_path(), false);
  if (!dir) return fail(dir.error());
  if (relative.empty()) {
    // The root itself.
    return dir;
  }
  if (!plain_component(leaf)) return fail(os_error_text(EINVAL));
  const int fd = ::openat(dir->get(), leaf.c_str(), flags | O_NOFOLLOW | O_CLOEXEC, mode);
  if (fd < 0) return fail(os_error_text(errno));
  return UniqueFd(fd);
}

Outcome<UniqueFd> open_regular_beneath(const fs::path& root, const fs::path& relative, int flags, mode_t mode) {
  if (relative.empty()) return fail(os_error_text(EISDIR));  // the root is a folder
  auto dir = walk_dirs(root, relative.parent_path(), false);
  if (!dir) return fail(dir.error());
  const fs::path leaf = relative.filename();
  if (!plain_component(leaf)) return fail(os_error_text(EINVAL));
  UniqueFd fd(::openat(dir->get(), leaf.c_str(), flags | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC, mode));
  if (!fd.valid()) return fail(open_error_text(errno));
  if (auto settled = settle_regular_file(fd.get()); !settled) return fail(settled.error());
  return fd;
}

Status make_dirs_beneath(const fs::path& root, const fs::path& relative, std::size_t must_exist) {
  auto dir = walk_dirs(root, relative, true, must_exist);
  if (!dir) return fail(dir.error());
  return done();
}

}  // namespace vantelor
