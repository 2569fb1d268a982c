#pragma once
// The temporary files a write of this system leaves in a capture folder when the
// process is killed half-way ("project.json.tmp" and its kind). Nothing will ever
// finish them, and a duplicate would copy them as if they were part of the capture.
#include <cstddef>
#include <filesystem>
#include <string_view>

namespace vantelor {

// Whether a name inside a capture folder is one of this system's temporary files.
bool is_stale_temporary_name(std::string_view file_name);

// Removes them from every capture folder under the root (and the folders below,
// links not followed); only regular files of those names, and the edit tools' work
// folders. Only the instance that owns the recordings may call this, before any
// capture, save or edit of its own starts. Returns how many were removed.
std::size_t remove_stale_temporaries(const std::filesystem::path& recordings_root);

// Empties the application's own folder of working files (AppPaths::temp_dir):
// everything there belongs to a run that has ended. The same caller and moment as
// remove_stale_temporaries. Returns how many entries were removed.
std::size_t remove_stale_work_files(const std::filesystem::path& temp_dir);

}  // namespace vantelor
