#include "base/logger.h"
#include "base/os_error.h"
#include "base/utf8.h"
#include "files/file_operations.h"
#include "files/open_beneath.h"
#include "files/path_check.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace vantelor {
namespace {

// Reads straight into the answer's storage: the size from the metadata is only a
// first guess, since the file may grow or shrink while it is read.
Outcome<std::string> read_all(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return fail(os_error_text(errno));
  std::string data;
  data.resize(S_ISREG(st.st_mode) ? static_cast<std::size_t>(st.st_size) + 1 : std::size_t{1} << 16);
  std::size_t used = 0;
  for (;;) {
    if (used == data.size()) data.resize(data.size() * 2);
    const ssize_t n = ::read(fd, data.data() + used, data.size() - used);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return fail(os_error_text(errno));
    if (n == 0) break;
    used += static_cast<std::size_t>(n);
  }
  data.resize(used);
  return data;
}

// The checked file's bytes, read through the walk that refuses links placed since.
Outcome<std::string> read_checked(std::string_view path, const std::filesystem::path& allowed_root) {
  auto checked = validate_path(path, allowed_root);
  if (!checked) return fail(checked.error());
  auto fd = open_beneath(checked->base, checked->below, O_RDONLY);
  if (!fd) return fail("Failed to read file: " + fd.error());
  auto data = read_all(fd->get());
  if (!data) return fail("Failed to read file: " + data.error());
  return data;
}

}  // namespace

Outcome<std::string> read_text_file(std::string_view path, const std::filesystem::path& allowed_root) {
  auto data = read_checked(path, allowed_root);
  if (!data) return data;
  return utf8_lossy(*data);
}

Outcome<std::string> read_file_string(std::string_view path, const std::filesystem::path& allowed_root) {
  auto data = read_checked(path, allowed_root);
  if (!data) return data;
  if (!is_valid_utf8(*data)) return fail("Failed to read file: stream did not contain valid UTF-8");
  LOG_INFO("File read as string: {} ({} chars)", path, data->size());
  return data;
}

Outcome<FileBytes> open_file_bytes(std::string_view path, const std::filesystem::path& allowed_root) {
  auto checked = validate_path(path, allowed_root);
  if (!checked) return fail(checked.error());
  auto fd = open_beneath(checked->base, checked->below, O_RDONLY);
  if (!fd) return fail("Failed to read file: " + fd.error());
  struct stat st {};
  if (::fstat(fd->get(), &st) != 0) return fail("Failed to read file: " + os_error_text(errno));
  FileBytes out;
  if (S_ISREG(st.st_mode)) {
    out.size = static_cast<std::uint64_t>(st.st_size);
    out.file = std::move(*fd);
  } else {
    auto data = read_all(fd->get());
    if (!data) return fail("Failed to read file: " + data.error());
    out.size = data->size();
    out.bytes = std::move(*data);
  }
  LOG_INFO("File read: {} ({} bytes)", path, out.size);
  return out;
}

Outcome<std::string> read_file_bytes(std::string_view path, const std::filesystem::path& allowed_root) {
  auto data = read_checked(path, allowed_root);
  if (!data) return data;
  LOG_INFO("File read: {} ({} bytes)", path, data->size());
  return data;
}

}  // namespace vantelor
