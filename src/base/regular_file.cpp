#include "base/regular_file.h"

#include "base/os_error.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

namespace vantelor {

Status require_regular_file(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return fail(os_error_text(errno));
  if (S_ISDIR(st.st_mode)) return fail(os_error_text(EISDIR));
  if (!S_ISREG(st.st_mode)) return fail(kNotRegularFileText);
  return done();
}

std::string open_error_text(int error_number) {
  return error_number == ENXIO ? std::string(kNotRegularFileText) : os_error_text(error_number);
}

Status settle_regular_file(int fd) {
  if (auto regular = require_regular_file(fd); !regular) return regular;
  // Regular files ignore the flag, but whoever reads the descriptor later should
  // not have to know it was set.
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  return done();
}

Status refuse_special_file(const std::filesystem::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return done();
  if (S_ISDIR(st.st_mode)) return fail(os_error_text(EISDIR));
  if (!S_ISREG(st.st_mode)) return fail(kNotRegularFileText);
  return done();
}

Outcome<UniqueFd> open_regular_file(const std::filesystem::path& path, int flags, mode_t mode) {
  UniqueFd fd(::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC, mode));
  if (!fd.valid()) return fail(open_error_text(errno));
  if (auto settled = settle_regular_file(fd.get()); !settled) return fail(settled.error());
  return fd;
}

Outcome<std::string> read_open_file(int fd, std::size_t limit) {
  auto too_large = [limit] { return fail("larger than the limit of " + std::to_string(limit) + " bytes"); };
  // One byte past the limit tells a file that is too large.
  const std::size_t cap = limit < SIZE_MAX ? limit + 1 : limit;
  struct stat st {};
  if (::fstat(fd, &st) != 0) return fail(os_error_text(errno));
  const auto size = static_cast<std::uint64_t>(std::max<off_t>(st.st_size, 0));
  if (size > limit) return too_large();
  // The size is only a first guess: the file may grow or shrink while it is read.
  std::string data(static_cast<std::size_t>(size) + 1, '\0');
  std::size_t used = 0;
  for (;;) {
    if (used == data.size()) {
      if (data.size() > limit) return too_large();
      data.resize(std::min(data.size() * 2, cap));
    }
    const ssize_t n = ::read(fd, data.data() + used, data.size() - used);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return fail(os_error_text(errno));
    if (n == 0) break;
    used += static_cast<std::size_t>(n);
  }
  if (used > limit) return too_large();
  data.resize(used);
  return data;
}

Outcome<std::string> read_regular_file(const std::filesystem::path& path, std::size_t limit) {
  auto fd = open_regular_file(path, O_RDONLY);
  if (!fd) return fail(fd.error());
  return read_open_file(fd->get(), limit);
}

}  // namespace vantelor
