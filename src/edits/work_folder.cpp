#include "edits/work_folder.h"

#include "base/atomic_file.h"

#include <cerrno>
#include <cstdlib>

namespace vantelor {

Outcome<WorkFolder> WorkFolder::create(const std::filesystem::path& capture_folder) {
  std::string pattern = (capture_folder / ".edit-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) return fail("Failed to create a work folder: " + errno_text(errno));
  return WorkFolder(std::filesystem::path(pattern));
}

WorkFolder::~WorkFolder() {
  if (path_.empty()) return;
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

Status move_into_place(const std::filesystem::path& finished, const std::filesystem::path& target) {
  std::error_code ec;
  std::filesystem::rename(finished, target, ec);
  if (ec) return fail(ec.message());
  return done();
}

}  // namespace vantelor
