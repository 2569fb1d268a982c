#pragma once
// Opening a file a caller named, when that name may as well be a FIFO or a device:
// an open that waits for a FIFO's other end would hold a worker thread forever, so
// the open never waits, and anything but a regular file is refused.
#include "base/outcome.h"
#include "base/unique_fd.h"

#include <cstddef>
#include <filesystem>
#include <string>

#include <sys/types.h>

namespace vantelor {

inline constexpr const char* kNotRegularFileText = "not a regular file";

// A folder keeps the system's own text ("Is a directory (os error 21)"); anything
// else that is not a regular file gets kNotRegularFileText.
Status require_regular_file(int fd);

// An errno of a non-blocking open, worded: ENXIO is what a FIFO without a reader
// answers a writer, and says no more than that the file is not a regular one.
std::string open_error_text(int error_number);

// Opens with O_NONBLOCK added (cleared again once the file is known to be regular)
// and O_CLOEXEC; the error is the system's text or kNotRegularFileText.
Outcome<UniqueFd> open_regular_file(const std::filesystem::path& path, int flags, mode_t mode = 0644);
// The same check and flag handling for a descriptor a caller opened with O_NONBLOCK.
Status settle_regular_file(int fd);

// Refuses a path that names a folder, a FIFO or a device (links followed), asked
// without opening it, so a FIFO is known before a program that would wait on it is
// handed its name. A missing file passes: the program's own failure says so.
Status refuse_special_file(const std::filesystem::path& path);

// The whole regular file, refused when it holds more than `limit` bytes (the text
// then names the limit). Only as much as the limit allows is ever read.
Outcome<std::string> read_regular_file(const std::filesystem::path& path, std::size_t limit);
// The same read from an open descriptor.
Outcome<std::string> read_open_file(int fd, std::size_t limit);

}  // namespace vantelor
