#include "base/logger.h"
#include "base/os_error.h"
#include "base/regular_file.h"
#include "base/utf8.h"
#include "files/file_operations.h"
#include "base/open_beneath.h"
#include "files/path_check.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace vantelor {
namespace {

// The checked path's file, opened through the walk that refuses links placed since,
// without waiting on a FIFO or a device.
Outcome<UniqueFd> open_checked(std::string_view path, const std::filesystem::path& allowed_root) {
  auto checked = validate_path(path, allowed_root);
  if (!checked) return fail(checked.error());
  auto fd = open_regular_beneath(checked->base, checked->below, O_RDONLY);
  if (!fd) return fail("Failed to read file: " + fd.error());
  return fd;
}

Outcome<std::string> read_checked(std::string_view path, const std::filesystem::path& allowed_root,
                                  std::size_t limit) {
  auto fd = open_checked(path, allowed_root);
  if (!fd) return fail(fd.error());
  auto data = read_open_file(fd->get(), limit);
  if (!data) return fail("Failed to read file: " + data.error());
  return data;
}

}  // namespace

Outcome<std::string> read_text_file(std::string_view path, const std::filesystem::path& allowed_root) {
  auto data = read_checked(path, allowed_root, kTextReadLimit);
  if (!data) return data;
  return utf8_lossy(*data);
}

Outcome<std::string> read_file_string(std::string_view path, const std::filesystem::path& allowed_root) {
  auto data = read_checked(path, allowed_root, kTextReadLimit);
  if (!data) return data;
  if (!is_valid_utf8(*data)) return fail("Failed to read file: stream did not contain valid UTF-8");
  LOG_INFO("File read as string: {} ({} chars)", path, data->size());
  return data;
}

Outcome<FileBytes> open_file_bytes(std::string_view path, const std::filesystem::path& allowed_root) {
  auto fd = open_checked(path, allowed_root);
  if (!fd) return fail(fd.error());
  struct stat st {};
  if (::fstat(fd->get(), &st) != 0) return fail("Failed to read file: " + os_error_text(errno));
  FileBytes out{std::move(*fd), static_cast<std::uint64_t>(st.st_size)};
  LOG_INFO("File read: {} ({} bytes)", path, out.size);
  return out;
}

Outcome<std::string> read_file_bytes(std::string_view path, const std::filesystem::path& allowed_root) {
  auto data = read_checked(path, allowed_root, SIZE_MAX);
  if (!data) return data;
  LOG_INFO("File read: {} ({} bytes)", path, data->size());
  return data;
}

}  // namespace vantelor
