#pragma once
// Whole-file writes that never leave half a file: the bytes go to "<name>.tmp",
// which is renamed over the target only once it is complete.
#include "base/os_error.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vantelor {

// The system's text of a failed step; another name for os_error_text.
inline std::string errno_text(int error_number) { return os_error_text(error_number); }

// nullopt on success, else the cause; the temporary file is removed on failure.
std::optional<std::string> write_file_atomically(const std::filesystem::path& path, std::string_view bytes);

}  // namespace vantelor
