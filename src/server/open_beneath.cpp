#include "server/open_beneath.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <vector>

namespace vantelor {
namespace fs = std::filesystem;

namespace {

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  int release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }
  void reset(int fd) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }

 private:
  int fd_;
};

constexpr int kFileFlags = O_RDONLY | O_NONBLOCK | O_CLOEXEC;

int openat2_beneath(int dir, const fs::path& relative) {
  open_how how{};
  how.flags = kFileFlags;
  how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
  return static_cast<int>(::syscall(SYS_openat2, dir, relative.c_str(), &how, sizeof how));
}

// Kernels before 5.6: one component at a time, none of them followed if a link.
int walk_beneath(int dir, const fs::path& relative) {
  Descriptor current(::dup(dir));
  if (current.get() < 0) return -1;
  std::vector<fs::path> parts;
  for (const auto& part : relative) {
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      errno = EXDEV;
      return -1;
    }
    parts.push_back(part);
  }
  if (parts.empty()) return ::openat(current.get(), ".", kFileFlags);
  for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
    const int next = ::openat(current.get(), parts[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (next < 0) return -1;
    current.reset(next);
  }
  return ::openat(current.get(), parts.back().c_str(), kFileFlags | O_NOFOLLOW);
}

}  // namespace

int open_beneath(const fs::path& root, const fs::path& relative) {
  if (relative.is_absolute()) {
    errno = EXDEV;
    return -1;
  }
  Descriptor dir(::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() < 0) return -1;
  static std::atomic<bool> have_openat2{true};
  if (have_openat2.load(std::memory_order_relaxed)) {
    const int fd = openat2_beneath(dir.get(), relative.empty() ? fs::path(".") : relative);
    if (fd >= 0 || errno != ENOSYS) return fd;
    have_openat2 = false;
  }
  return walk_beneath(dir.get(), relative);
}

}  // namespace vantelor
