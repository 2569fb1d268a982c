#pragma once
// The one "project.json" of each capture folder: saved whole through a temporary
// file, answered as the re-encoded record, removed on reset. Nothing is held in
// memory between calls.
#include "base/outcome.h"
#include "project/project_data.h"
#include "project/rfc3339_time.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vantelor {

inline constexpr std::size_t kProjectFileLimit = 10485760;
inline constexpr const char* kProjectFileName = "project.json";

// The id must already be validated.
Status save_project(const std::filesystem::path& root, std::string_view id, ProjectData project,
                    const WallClock& clock);
// The compact text of the stored record; nullopt when the capture has none.
Outcome<std::optional<std::string>> load_project(const std::filesystem::path& root, std::string_view id);
Status reset_project(const std::filesystem::path& root, std::string_view id);

// Writes a record as the file form, under the capture folder's save lock. Also the
// rewrite of a duplicate's copied file.
Status write_project_file(const std::filesystem::path& folder, const std::string& text);

}  // namespace vantelor
