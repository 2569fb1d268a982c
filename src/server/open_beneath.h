#pragma once
// Opening a file that was checked to lie inside a folder, so that nothing swapped
// in between the check and the open (a folder turned into a link) can lead out
// of it: the walk from the folder refuses every link on the way.
#include <filesystem>

namespace vantelor {

// An open descriptor (O_RDONLY | O_NONBLOCK | O_CLOEXEC) of root/relative, or -1
// with errno set (ELOOP or EXDEV when a link or a climb out was met).
// `relative` must not be absolute; `root` itself is trusted as given.
int open_beneath(const std::filesystem::path& root, const std::filesystem::path& relative);

}  // namespace vantelor
