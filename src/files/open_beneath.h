#pragma once
// Opens a path below a folder one component at a time, refusing every link on the
// way, so a link placed after a path was checked cannot lead the open elsewhere.
#include "base/outcome.h"
#include "process/child_process.h"

#include <cstddef>
#include <filesystem>

#include <sys/types.h>

namespace vantelor {

// `relative` must be free of "." and ".." (a canonical path relative to its root).
// The error is the system's text for the step that failed.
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
