#include "base/open_beneath.h"

#include "base/os_error.h"
#include "base/regular_file.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <vector>

namespace vantelor {
namespace fs = std::filesystem;

namespace {

constexpr int kDirFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

bool creates(int flags) { return (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE; }

// openat2 refuses a mode with flags that create nothing.
int openat2_beneath(int dir, const fs::path& relative, int flags, mode_t mode) {
  open_how how{};
  how.flags = static_cast<std::uint64_t>(flags | O_CLOEXEC);
  how.mode = creates(flags) ? mode : 0;
  how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
  return static_cast<int>(::syscall(SYS_openat2, dir, relative.c_str(), &how, sizeof how));
}

// The components to walk; "." is skipped and ".." refused, as RESOLVE_BENEATH
// refuses a climb above the root.
bool plain_parts(const fs::path& relative, std::vector<fs::path>& parts) {
  for (const auto& part : relative) {
    if (part.empty() || part == ".") continue;
    if (part == ".." || part == "/") return false;
    parts.push_back(part);
  }
  return true;
}

// A folder opened with O_NOFOLLOW that is a link fails with ENOTDIR; openat2 says
// ELOOP, and so does the walk.
int open_dir_nofollow(int dir, const char* name) {
  const int fd = ::openat(dir, name, kDirFlags);
  if (fd < 0 && errno == ENOTDIR) {
    struct stat st {};
    if (::fstatat(dir, name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode)) errno = ELOOP;
    else errno = ENOTDIR;
  }
  return fd;
}

}  // namespace

int open_beneath_by_walk(int dir, const fs::path& relative, int flags, mode_t mode) {
  std::vector<fs::path> parts;
  if (relative.is_absolute() || !plain_parts(relative, parts)) {
    errno = EXDEV;
    return -1;
  }
  if (parts.empty()) return ::openat(dir, ".", flags | O_CLOEXEC, mode);
  UniqueFd current(::dup(dir));
  if (!current.valid()) return -1;
  for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
    UniqueFd next(open_dir_nofollow(current.get(), parts[i].c_str()));
    if (!next.valid()) return -1;
    current = std::move(next);
  }
  return ::openat(current.get(), parts.back().c_str(), flags | O_NOFOLLOW | O_CLOEXEC, mode);
}

int open_beneath_fd(const fs::path& root, const fs::path& relative, int flags, mode_t mode) {
  if (relative.is_absolute()) {
    errno = EXDEV;
    return -1;
  }
  UniqueFd dir(::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!dir.valid()) return -1;
  static std::atomic<bool> have_openat2{true};
  if (have_openat2.load(std::memory_order_relaxed)) {
    const int fd = openat2_beneath(dir.get(), relative.empty() ? fs::path(".") : relative, flags, mode);
    if (fd >= 0 || errno != ENOSYS) return fd;
    have_openat2.store(false, std::memory_order_relaxed);
  }
  return open_beneath_by_walk(dir.get(), relative, flags, mode);
}

Outcome<UniqueFd> open_beneath(const fs::path& root, const fs::path& relative, int flags, mode_t mode) {
  UniqueFd fd(open_beneath_fd(root, relative, flags, mode));
  if (!fd.valid()) return fail(os_error_text(errno));
  return fd;
}

Outcome<UniqueFd> open_regular_beneath(const fs::path& root, const fs::path& relative, int flags, mode_t mode) {
  if (relative.empty()) return fail(os_error_text(EISDIR));  // the root is a folder
  UniqueFd fd(open_beneath_fd(root, relative, flags | O_NONBLOCK, mode));
  if (!fd.valid()) return fail(open_error_text(errno));
  if (auto settled = settle_regular_file(fd.get()); !settled) return fail(settled.error());
  return fd;
}

Status make_dirs_beneath(const fs::path& root, const fs::path& relative, std::size_t must_exist) {
  std::vector<fs::path> parts;
  if (relative.is_absolute() || !plain_parts(relative, parts)) return fail(os_error_text(EXDEV));
  UniqueFd dir(::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!dir.valid()) return fail(os_error_text(errno));
  for (std::size_t depth = 0; depth < parts.size(); ++depth) {
    const char* part = parts[depth].c_str();
    int fd = open_dir_nofollow(dir.get(), part);
    if (fd < 0 && errno == ENOENT && depth >= must_exist) {
      if (::mkdirat(dir.get(), part, 0755) != 0 && errno != EEXIST) return fail(os_error_text(errno));
      fd = open_dir_nofollow(dir.get(), part);
    }
    // ELOOP or ENOTDIR here is a link or a file where a folder was checked.
    if (fd < 0) return fail(os_error_text(errno));
    dir = UniqueFd(fd);
  }
  return done();
}

}  // namespace vantelor
