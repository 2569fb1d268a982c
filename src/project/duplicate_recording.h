#pragma once
// A second, independent capture folder made from an existing one. The copy is
// built in a hidden staging folder of the root and appears under its new name in
// one rename, so no listing ever shows half a copy.
#include "app/app_state.h"
#include "base/outcome.h"
#include "project/rfc3339_time.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace vantelor {

inline constexpr const char* kStagingFolderName = ".staging";
inline constexpr int kMaxCopyDepth = 11;

// The id must already be validated. Answers the new id.
Outcome<std::string> duplicate_recording(AppState& state, std::string_view id, const WallClock& clock);

// Regular files and folders only; links, FIFOs and devices are skipped with a warning.
Status copy_dir_recursive(const std::filesystem::path& source, const std::filesystem::path& destination, int depth);

// Copies a crash left behind; nothing else ever lives there.
void remove_staging_leftovers(const std::filesystem::path& root);

}  // namespace vantelor
