#include "project/duplicate_recording.h"

#include "base/atomic_file.h"
#include "base/logger.h"
#include "config/recording_id.h"
#include "project/project_store.h"
#include "session/active_recording.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>

namespace vantelor {
namespace {

namespace fs = std::filesystem;

bool is_active(AppState& state, std::string_view id) {
  std::lock_guard guard(state.active_recording_mutex);
  return state.active_recording && state.active_recording->recording_id == id;
}

// Removes a folder tree without following links out of it.
void remove_tree(const fs::path& path) {
  std::error_code ec;
  fs::remove_all(path, ec);
}

// A private folder inside the staging folder. A duplicate that just finished may
// remove the staging folder between its making and the mkdtemp; it is then made again.
Outcome<fs::path> make_staging_folder(const fs::path& root) {
  const fs::path parent = root / kStagingFolderName;
  int err = 0;
  for (int attempt = 0; attempt < 3; ++attempt) {
    std::error_code ec;
    fs::create_directories(parent, ec);
    if (ec) return fail("Failed to create directory: " + errno_text(ec.value()));
    // Not named after the new id: an id of 255 bytes leaves no room for a suffix.
    std::string pattern = (parent / "copy.XXXXXX").string();
    if (::mkdtemp(pattern.data())) return fs::path(pattern);
    err = errno;
    if (err != ENOENT) break;
  }
  return fail("Failed to create directory: " + errno_text(err));
}

// The staging folder goes once nothing is staged in it; rmdir leaves it to a copy
// that is still being made.
void remove_empty_staging(const fs::path& root) { ::rmdir((root / kStagingFolderName).c_str()); }

Status rewrite_copied_project(const fs::path& folder, const std::string& new_id, const WallClock& clock) {
  const auto path = folder / kProjectFileName;
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return done();
  std::string text;
  {
    std::error_code ec;
    const auto size = fs::file_size(path, ec);
    if (ec) return fail("Failed to read project file: " + errno_text(ec.value()));
    // A copied file over the store's limit is no record the store would read.
    if (size > kProjectFileLimit) return done();
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return fail("Failed to read project file: " + errno_text(errno));
    text.resize(size);
    const std::size_t got = std::fread(text.data(), 1, size, f);
    std::fclose(f);
    text.resize(got);
  }
  auto project = parse_project_json(text);
  if (!project) return done();  // not a record: the copy keeps it as it was
  project->recording_id = new_id;
  project->created_at = rfc3339_utc(clock());
  project->updated_at = rfc3339_utc(clock());
  if (auto written = write_project_file(folder, write_project_json_pretty(*project)); !written) {
    return fail("Failed to write project file: " + written.error());
  }
  return done();
}

}  // namespace

Status copy_dir_recursive(const fs::path& source, const fs::path& destination, int depth) {
  if (depth >= kMaxCopyDepth) return fail("Directory nesting too deep");
  struct stat st {};
  if (::lstat(source.c_str(), &st) != 0) return fail("Failed to read metadata: " + errno_text(errno));
  if (S_ISLNK(st.st_mode)) {
    LOG_WARN("Skipping symlink during copy: {}", source.string());
    return done();
  }
  std::error_code ec;
  fs::create_directories(destination, ec);
  if (ec) return fail("Failed to create directory: " + errno_text(ec.value()));
  fs::directory_iterator it(source, ec);
  if (ec) return fail("Failed to read directory: " + errno_text(ec.value()));
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) return fail("Failed to read directory entry: " + errno_text(ec.value()));
    const fs::path entry = it->path();
    const fs::path target = destination / entry.filename();
    struct stat est {};
    if (::lstat(entry.c_str(), &est) != 0) return fail("Failed to read entry metadata: " + errno_text(errno));
    if (S_ISLNK(est.st_mode)) {
      LOG_WARN("Skipping symlink during copy: {}", entry.string());
    } else if (S_ISDIR(est.st_mode)) {
      if (auto copied = copy_dir_recursive(entry, target, depth + 1); !copied) return copied;
    } else if (S_ISREG(est.st_mode)) {
      fs::copy_file(entry, target, fs::copy_options::overwrite_existing, ec);
      if (ec) return fail("Failed to copy file: " + errno_text(ec.value()));
    } else {
      // Reading a FIFO would block the copy for good; a device is no capture data.
      LOG_WARN("Skipping special file during copy: {}", entry.string());
    }
  }
  if (ec) return fail("Failed to read directory entry: " + errno_text(ec.value()));
  return done();
}

Outcome<std::string> duplicate_recording(AppState& state, std::string_view id, const WallClock& clock) {
  LOG_INFO("Duplicating recording: {}", id);
  const fs::path& root = state.recordings_root;
  const fs::path source = root / id;
  struct stat st {};
  if (::lstat(source.c_str(), &st) != 0) return fail(fmt::format("Recording not found: {}", id));
  // A link below the root may point anywhere; copying it would import that place.
  if (S_ISLNK(st.st_mode)) return fail(fmt::format("Recording is a link and cannot be duplicated: {}", id));
  if (!S_ISDIR(st.st_mode)) return fail(fmt::format("Recording not found: {}", id));
  if (is_active(state, id)) return fail(fmt::format("Recording is in progress: {}", id));
  const mode_t source_mode = st.st_mode & 07777;

  const auto seconds =
      std::chrono::duration_cast<std::chrono::seconds>(clock().time_since_epoch()).count();
  const std::string new_id = fmt::format("{}_copy_{}", id, seconds);
  if (auto valid = validate_recording_id(new_id); !valid) return fail(valid.error());

  // The exclusive mkdir reserves the name, so two duplicates in one second never
  // copy into one folder.
  const fs::path destination = root / new_id;
  if (::mkdir(destination.c_str(), 0755) != 0) {
    if (errno == EEXIST) return fail(fmt::format("A recording with name '{}' already exists", new_id));
    return fail("Failed to create directory: " + errno_text(errno));
  }
  auto made = make_staging_folder(root);
  if (!made) {
    ::rmdir(destination.c_str());
    remove_empty_staging(root);
    return fail(made.error());
  }
  const fs::path staging = *made;
  auto abandon = [&](std::string text) -> Outcome<std::string> {
    remove_tree(staging);
    ::rmdir(destination.c_str());
    remove_empty_staging(root);
    return fail(std::move(text));
  };
  if (auto copied = copy_dir_recursive(source, staging, 0); !copied) return abandon(copied.error());
  if (auto rewritten = rewrite_copied_project(staging, new_id, clock); !rewritten) return abandon(rewritten.error());
  // rename(2) replaces the empty reservation in one step.
  if (::rename(staging.c_str(), destination.c_str()) != 0) {
    return abandon("Failed to rename project file: " + errno_text(errno));
  }
  remove_empty_staging(root);
  // mkdtemp made the folder 0700; the copy is to look like its source (captures
  // are 0755). Set only now: a source without owner write would have barred the
  // copy into it and its move into place.
  if (::chmod(destination.c_str(), source_mode) != 0) {
    LOG_WARN("Could not give {} the mode of its source: {}", new_id, errno_text(errno));
  }
  if (::stat(destination.c_str(), &st) != 0) return fail(fmt::format("Recording not found: {}", new_id));
  LOG_INFO("Recording duplicated: {} -> {}", id, new_id);
  return new_id;
}

void remove_staging_leftovers(const fs::path& root) { remove_tree(root / kStagingFolderName); }

}  // namespace vantelor
