#include "project/project_store.h"

#include "base/atomic_file.h"
#include "base/logger.h"
#include "base/unique_fd.h"
#include "base/utf8.h"
#include "session/capture_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <memory>
#include <mutex>

namespace vantelor {
namespace {

// Two saves of one capture would share "project.json.tmp"; one lock per folder
// keeps them apart without holding up other captures.
std::mutex& folder_lock(const std::filesystem::path& folder) {
  static std::mutex table_mutex;
  static std::map<std::string, std::unique_ptr<std::mutex>> locks;
  std::lock_guard guard(table_mutex);
  auto& slot = locks[folder.lexically_normal().string()];
  if (!slot) slot = std::make_unique<std::mutex>();
  return *slot;
}

// At most limit + 1 bytes, so an oversized file is known without reading it all.
Outcome<std::string> read_bounded(int fd, std::size_t limit) {
  std::string out;
  struct stat st {};
  // One allocation for the usual case, where the file is as long as it was.
  if (::fstat(fd, &st) == 0 && st.st_size > 0) out.reserve(std::min<std::size_t>(st.st_size, limit) + 1);
  char buf[65536];
  while (out.size() <= limit) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return fail(errno_text(errno));
    if (n == 0) break;
    out.append(buf, static_cast<std::size_t>(std::min<ssize_t>(n, static_cast<ssize_t>(limit + 1 - out.size()))));
  }
  return out;
}

}  // namespace

Status write_project_file(const std::filesystem::path& folder, const std::string& text) {
  std::lock_guard guard(folder_lock(folder));
  return write_file_atomically(folder / kProjectFileName, text);
}

Status save_project(const std::filesystem::path& root, std::string_view id, ProjectData project,
                    const WallClock& clock) {
  LOG_INFO("Saving project for recording: {}", id);
  const auto folder = root / id;
  auto dir = open_capture_folder(root, id);
  if (!dir) return fail(dir.error());
  if (!dir->valid()) return fail(fmt::format("Recording not found: {}", id));
  project.updated_at = rfc3339_utc(clock());
  const std::string text = write_project_json_pretty(project);
  if (text.size() > kProjectFileLimit) {
    return fail(fmt::format("Project data exceeds maximum size ({} bytes > {} bytes)", text.size(), kProjectFileLimit));
  }
  // The writer removes its temporary file on any failure, the rename's included,
  // so no half-written "project.json.tmp" is ever left to be mistaken for a save.
  Status written = done();
  {
    std::lock_guard guard(folder_lock(folder));
    written = write_file_atomically_at(dir->get(), kProjectFileName, text);
  }
  if (!written) return fail("Failed to write temp project file: " + written.error());
  LOG_INFO("Project saved: {}", (folder / kProjectFileName).string());
  return done();
}

Outcome<std::optional<std::string>> load_project(const std::filesystem::path& root, std::string_view id) {
  LOG_INFO("Loading project for recording: {}", id);
  const auto path = root / id / kProjectFileName;
  auto dir = open_capture_folder(root, id);
  if (!dir) return fail(dir.error());
  // Not blocking, so a FIFO in its place is opened and then refused by its type.
  UniqueFd file;
  int error = ENOENT;
  if (dir->valid()) {
    file.reset(::openat(dir->get(), kProjectFileName, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    error = file.valid() ? 0 : errno;
  }
  if (error == ENOENT) {
    LOG_INFO("No project file found for recording: {}", id);
    return std::optional<std::string>{};
  }
  if (error == ELOOP) return fail("Failed to read project file: not a regular file");  // a link
  if (error != 0) return fail("Failed to read project file: " + errno_text(error));
  // A huge file would be read whole; the metadata tells before anything is read.
  struct stat st {};
  if (::fstat(file.get(), &st) != 0) return fail("Failed to read project file: " + errno_text(errno));
  if (!S_ISREG(st.st_mode)) return fail("Failed to read project file: not a regular file");
  if (static_cast<std::size_t>(st.st_size) > kProjectFileLimit) return fail("Project file exceeds maximum size");
  auto text = read_bounded(file.get(), kProjectFileLimit);
  if (!text) return fail("Failed to read project file: " + text.error());
  if (!is_valid_utf8(*text)) return fail("Failed to read project file: stream did not contain valid UTF-8");
  if (text->size() > kProjectFileLimit) return fail("Project file exceeds maximum size");
  auto project = parse_project_json(*text);
  if (!project) return fail("Failed to parse project data: " + project.error());
  LOG_INFO("Project loaded: {}", path.string());
  return std::optional<std::string>(write_project_json_compact(*project));
}

Status reset_project(const std::filesystem::path& root, std::string_view id) {
  LOG_INFO("Resetting project for recording: {}", id);
  const auto path = root / id / kProjectFileName;
  auto dir = open_capture_folder(root, id);
  if (!dir) return fail(dir.error());
  struct stat st {};
  if (!dir->valid() || ::fstatat(dir->get(), kProjectFileName, &st, AT_SYMLINK_NOFOLLOW) != 0) return done();
  if (::unlinkat(dir->get(), kProjectFileName, 0) != 0) return fail("Failed to delete project file: " + errno_text(errno));
  LOG_INFO("Project reset: {}", path.string());
  return done();
}

}  // namespace vantelor
