#include "project/project_store.h"

#include "base/atomic_file.h"
#include "base/logger.h"
#include "base/regular_file.h"
#include "base/utf8.h"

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
Outcome<std::string> read_bounded(const std::filesystem::path& path, std::size_t limit) {
  // The metadata said a regular file; a FIFO put in its place since must not hold
  // the read.
  auto fd = open_regular_file(path, O_RDONLY);
  if (!fd) return fail(fd.error());
  std::string out;
  struct stat st {};
  // One allocation for the usual case, where the file is as long as it was.
  if (::fstat(fd->get(), &st) == 0 && st.st_size > 0) out.reserve(std::min<std::size_t>(st.st_size, limit) + 1);
  char buf[65536];
  while (out.size() <= limit) {
    const ssize_t n = ::read(fd->get(), buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return fail(errno_text(errno));
    if (n == 0) break;
    out.append(buf, static_cast<std::size_t>(std::min<ssize_t>(n, static_cast<ssize_t>(limit + 1 - out.size()))));
  }
  return out;
}

}  // namespace

std::optional<std::string> write_project_file(const std::filesystem::path& folder, const std::string& text) {
  std::lock_guard guard(folder_lock(folder));
  return write_file_atomically(folder / kProjectFileName, text);
}

Status save_project(const std::filesystem::path& root, std::string_view id, ProjectData project,
                    const WallClock& clock) {
  LOG_INFO("Saving project for recording: {}", id);
  const auto folder = root / id;
  struct stat st {};
  if (::stat(folder.c_str(), &st) != 0) return fail(fmt::format("Recording not found: {}", id));
  project.updated_at = rfc3339_utc(clock());
  const std::string text = write_project_json_pretty(project);
  if (text.size() > kProjectFileLimit) {
    return fail(fmt::format("Project data exceeds maximum size ({} bytes > {} bytes)", text.size(), kProjectFileLimit));
  }
  // The writer removes its temporary file on any failure, the rename's included,
  // so no half-written "project.json.tmp" is ever left to be mistaken for a save.
  if (auto error = write_project_file(folder, text)) return fail("Failed to write temp project file: " + *error);
  LOG_INFO("Project saved: {}", (folder / kProjectFileName).string());
  return done();
}

Outcome<std::optional<std::string>> load_project(const std::filesystem::path& root, std::string_view id) {
  LOG_INFO("Loading project for recording: {}", id);
  const auto path = root / id / kProjectFileName;
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    LOG_INFO("No project file found for recording: {}", id);
    return std::optional<std::string>{};
  }
  // A FIFO would block the read and a huge file would be read whole; the metadata
  // tells both before anything is opened.
  if (!S_ISREG(st.st_mode)) return fail("Failed to read project file: not a regular file");
  if (static_cast<std::size_t>(st.st_size) > kProjectFileLimit) return fail("Project file exceeds maximum size");
  auto text = read_bounded(path, kProjectFileLimit);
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
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return done();
  if (::unlink(path.c_str()) != 0) return fail("Failed to delete project file: " + errno_text(errno));
  LOG_INFO("Project reset: {}", path.string());
  return done();
}

}  // namespace vantelor
