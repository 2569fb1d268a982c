#pragma once
// Opening a path below a folder so that no link on the way, placed before or after
// the path was checked, can lead the open out of it. The kernel's own resolution
// (openat2 with RESOLVE_BENEATH) does it in one call; kernels before 5.6 get a walk
// of one component at a time, none of them followed if it is a link.
#include "base/outcome.h"
#include "base/unique_fd.h"

#include <cstddef>
#include <filesystem>

#include <sys/types.h>

namespace vantelor {

// root/relative opened with `flags` (O_CLOEXEC always added), or -1 with errno set:
// ELOOP when a link was met, EXDEV when `relative` is absolute or climbs out with
// "..". `root` itself is trusted as given; an empty `relative` opens the root.
int open_beneath_fd(const std::filesystem::path& root, const std::filesystem::path& relative, int flags,
                    mode_t mode = 0644);

// The walk that stands in for openat2, from an open folder. Public so that both
// roads can be shown to refuse the same paths.
int open_beneath_by_walk(int dir, const std::filesystem::path& relative, int flags, mode_t mode = 0644);

// open_beneath_fd with the error as the system's text for it.
Outcome<UniqueFd> open_beneath(const std::filesystem::path& root, const std::filesystem::path& relative, int flags,
                               mode_t mode = 0644);

// open_beneath for a file the caller reads or writes: the open does not wait on a
// FIFO or a device, and what is not a regular file is refused (base/regular_file.h).
Outcome<UniqueFd> open_regular_beneath(const std::filesystem::path& root, const std::filesystem::path& relative,
                                       int flags, mode_t mode = 0644);

// Creates the missing folders of `relative` below root, with the same refusal of links.
// The first `must_exist` folders of `relative` are only opened, never made: a folder
// removed after it was checked fails the walk instead of coming back.
Status make_dirs_beneath(const std::filesystem::path& root, const std::filesystem::path& relative,
                         std::size_t must_exist = 0);

}  // namespace vantelor
