#include "base/atomic_file.h"

#include "base/unique_fd.h"
#include "base/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>
#include <string_view>

namespace vantelor {
namespace {

constexpr std::size_t kSuffixDigits = 12;
constexpr std::string_view kTempExtension = ".tmp";

std::string random_suffix() {
  static thread_local std::mt19937_64 gen{std::random_device{}()};
  static const char* hex = "0123456789abcdef";
  std::string s;
  std::uint64_t v = gen();
  for (std::size_t i = 0; i < kSuffixDigits; ++i, v >>= 4) s += hex[v & 15];
  return s;
}

}  // namespace

std::filesystem::path TempFile::path_beside(const std::filesystem::path& target) {
  std::filesystem::path tmp = target;
  tmp += kTempExtension;
  return tmp;
}

Outcome<TempFile> TempFile::create_beside(const std::filesystem::path& target) {
  std::filesystem::path tmp = path_beside(target);
  // A FIFO left under the name would hold the open, and then the write, until a
  // reader came: the open does not wait, and a FIFO is refused.
  // The core's own records (a capture's metadata, markers, settings) are the user's alone.
  UniqueFd fd(::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC, 0600));
  if (!fd.valid()) return fail(open_error_text(errno));
  const int raw = fd.get();
  TempFile file(std::move(tmp), std::move(fd));
  struct stat st {};
  if (::fstat(raw, &st) != 0 || S_ISFIFO(st.st_mode)) {
    file.path_.clear();  // not ours to remove
    return fail(S_ISFIFO(st.st_mode) ? std::string(kNotRegularFileText) : errno_text(errno));
  }
  ::fcntl(raw, F_SETFL, ::fcntl(raw, F_GETFL) & ~O_NONBLOCK);
  return file;
}

Outcome<TempFile> TempFile::create_unique_beside(const std::filesystem::path& target) {
  for (int attempt = 0;; ++attempt) {
    std::filesystem::path tmp = target;
    tmp += "." + random_suffix() + std::string(kTempExtension);
    UniqueFd fd(::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
    if (fd.valid()) return TempFile(std::move(tmp), std::move(fd));
    if (errno != EEXIST || attempt >= 8) return fail(errno_text(errno));
  }
}

bool TempFile::is_unique_name(std::string_view name) {
  const std::size_t tail = 1 + kSuffixDigits + kTempExtension.size();  // ".<digits>.tmp"
  if (name.size() <= tail || !name.ends_with(kTempExtension)) return false;
  const std::string_view suffix = name.substr(name.size() - tail, 1 + kSuffixDigits);
  if (suffix.front() != '.') return false;
  for (char c : suffix.substr(1)) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

TempFile::TempFile(TempFile&& other) noexcept : path_(std::move(other.path_)), fd_(std::move(other.fd_)) {
  other.path_.clear();
}

TempFile::~TempFile() { remove(); }

void TempFile::remove() {
  fd_.reset();
  if (!path_.empty()) ::unlink(path_.c_str());
  path_.clear();
}

Status write_all_to_fd(int fd, std::string_view bytes) {
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return fail(errno_text(n < 0 ? errno : EIO));
    written += static_cast<std::size_t>(n);
  }
  return done();
}

Status TempFile::write_all(std::string_view bytes) { return write_all_to_fd(fd_.get(), bytes); }

Status TempFile::sync_and_close() {
  if (::fsync(fd_.get()) != 0) return fail(errno_text(errno));
  if (::close(fd_.release()) != 0) return fail(errno_text(errno));
  return done();
}

Status TempFile::commit(const std::filesystem::path& target) {
  if (::rename(path_.c_str(), target.c_str()) != 0) return fail(errno_text(errno));
  keep();
  return done();
}

namespace {

Status write_beside(int dir, const std::string& name, std::string_view bytes, int open_flags) {
  const std::string tmp = name + ".tmp";
  // A FIFO left under the temporary name would hold the open, and then the write,
  // until a reader came: the open does not wait, and a FIFO is refused (and kept:
  // it is not ours to remove).
  UniqueFd fd(::openat(dir, tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NONBLOCK | open_flags, 0600));
  if (!fd.valid()) return fail(open_error_text(errno));
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) return fail(errno_text(errno));
  if (S_ISFIFO(st.st_mode)) return fail(kNotRegularFileText);
  ::fcntl(fd.get(), F_SETFL, ::fcntl(fd.get(), F_GETFL) & ~O_NONBLOCK);
  const auto give_up = [&](std::string cause) {
    fd.reset();
    ::unlinkat(dir, tmp.c_str(), 0);
    return Status(fail(std::move(cause)));
  };
  if (auto s = write_all_to_fd(fd.get(), bytes); !s) return give_up(s.error());
  if (::fsync(fd.get()) != 0) return give_up(errno_text(errno));
  if (::close(fd.release()) != 0) return give_up(errno_text(errno));
  if (::renameat(dir, tmp.c_str(), dir, name.c_str()) != 0) return give_up(errno_text(errno));
  return done();
}

}  // namespace

Status write_file_atomically(const std::filesystem::path& path, std::string_view bytes) {
  const std::filesystem::path parent = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
  UniqueFd dir(::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!dir.valid()) return fail(errno_text(errno));
  return write_beside(dir.get(), path.filename().string(), bytes, 0);
}

Status write_file_atomically_at(int dir, const std::string& name, std::string_view bytes) {
  return write_beside(dir, name, bytes, O_NOFOLLOW);
}

}  // namespace vantelor
