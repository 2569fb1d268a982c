#include "base/atomic_file.h"
#include "base/logger.h"
#include "base/os_error.h"
#include "files/file_operations.h"
#include "base/open_beneath.h"
#include "files/path_check.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace vantelor {
namespace fs = std::filesystem;

namespace {

// How many folders of the walk from the base, the capture folder included, must be
// there already: one deleted after the check must fail the write, not be made again.
std::size_t folders_that_must_exist(const CheckedPath& checked, const fs::path& recordings_root) {
  const auto folder = capture_folder_of(checked.canonical, recordings_root);
  if (!folder || !is_within(*folder, checked.base)) return 0;
  const fs::path rel = folder->lexically_relative(checked.base);
  return static_cast<std::size_t>(std::distance(rel.begin(), rel.end()));
}

// The checked target with its parent folders in place.
Outcome<CheckedPath> prepare_target(std::string_view path, const FileAccess& access) {
  auto checked = confine_path(path, access);
  if (!checked) return checked;
  if (auto refused = refuse_library_folder(checked->canonical, access.recordings_root); !refused) {
    return fail("Failed to write file: " + refused.error());
  }
  if (auto present = capture_folder_present(checked->canonical, access.recordings_root); !present) {
    return fail("Failed to create directory: " + present.error());
  }
  const std::size_t must_exist = folders_that_must_exist(*checked, access.recordings_root);
  if (auto made = make_dirs_beneath(checked->base, checked->below.parent_path(), must_exist); !made) {
    return fail("Failed to create directory: " + made.error());
  }
  return checked;
}

// The whole content under a temporary name first, so a full disk or a crash leaves
// the earlier file as it was.
Status replace_file(const fs::path& target, std::string_view bytes, const RenameSteps& steps) {
  auto tmp = TempFile::create_unique_beside(target);
  if (!tmp) return fail(tmp.error());
  if (auto s = tmp->write_all(bytes); !s) return s;
  if (auto s = tmp->sync_and_close(); !s) return s;
  if (auto moved = rename_with_retry(tmp->path(), target, steps); !moved) {
    LOG_WARN("Atomic write failed for {} ({})", target.string(), moved.error());
    return moved;  // the temporary file goes with tmp
  }
  tmp->keep();
  return done();
}

const RenameSteps& single_rename() {
  static const RenameSteps steps{system_rename_steps().rename, [](std::chrono::milliseconds) {}};
  return steps;
}

}  // namespace

Status write_text_file(std::string_view path, std::string_view content, const FileAccess& access,
                       const RenameSteps& steps) {
  auto target = prepare_target(path, access);
  if (!target) return fail(target.error());
  if (auto written = replace_file(target->canonical, content, steps); !written) {
    return fail("Failed to write file: " + written.error());
  }
  LOG_INFO("Text file written: {}", path);
  return done();
}

Status write_file(std::string_view path, std::string_view bytes, const FileAccess& access) {
  auto target = prepare_target(path, access);
  if (!target) return fail(target.error());
  if (auto written = replace_file(target->canonical, bytes, single_rename()); !written) {
    return fail("Failed to write file: " + written.error());
  }
  if (log_enabled(LogLevel::Info)) {
    std::error_code ec;
    const auto size = fs::file_size(target->canonical, ec);
    LOG_INFO("File written: {} ({} bytes)", path, ec ? bytes.size() : size);
  }
  return done();
}

Status write_file_chunk(std::string_view path, std::string_view bytes, bool append, const FileAccess& access) {
  auto target = prepare_target(path, access);
  if (!target) return fail(target.error());
  const int flags = O_WRONLY | O_CREAT | (append ? O_APPEND : O_TRUNC);
  auto fd = open_regular_beneath(target->base, target->below, flags);
  if (!fd) return fail("Failed to open file: " + fd.error());
  if (auto written = write_all_to_fd(fd->get(), bytes); !written) return fail("Failed to write chunk: " + written.error());
  return done();
}

Status rename_file(std::string_view from, std::string_view to, const FileAccess& access) {
  LOG_INFO("Renaming file: {} -> {}", from, to);
  auto source = confine_entry(from, access);
  if (!source) return fail(source.error());
  auto target = confine_entry(to, access);
  if (!target) return fail(target.error());
  for (const CheckedPath* p : {&*source, &*target}) {
    if (auto refused = refuse_library_folder(p->canonical, access.recordings_root); !refused) {
      return fail("Failed to rename file: " + refused.error());
    }
    if (auto present = capture_folder_present(p->canonical, access.recordings_root); !present) {
      return fail("Failed to rename file: " + present.error());
    }
  }
  // Files only: a folder renamed away could be the one that holds the library.
  struct stat st {};
  if (::lstat(source->canonical.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    return fail("Failed to rename file: only files can be renamed");
  }
  if (::stat(target->canonical.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    return fail("Failed to rename file: only files can be renamed");
  }
  if (std::rename(source->canonical.c_str(), target->canonical.c_str()) != 0) {
    return fail("Failed to rename file: " + os_error_text(errno));
  }
  LOG_INFO("File renamed successfully");
  return done();
}

Outcome<std::uint64_t> get_file_size(std::string_view path, const FileAccess& access) {
  auto checked = confine_path(path, access);
  if (!checked) return fail(checked.error());
  struct stat st {};
  if (::stat(checked->canonical.c_str(), &st) != 0) return fail("Failed to get file size: " + os_error_text(errno));
  return static_cast<std::uint64_t>(st.st_size);
}

}  // namespace vantelor
