#pragma once
// The library's read side: every capture folder under the recordings root as one
// RecordingEntry, computed from the disk at the time of the call.
#include "base/outcome.h"
#include "library/recording_entry.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vantelor {

// Newest first; equal times keep the enumeration's order. `active_id` names the
// capture being recorded, whose unfinished video is expected and not a failure.
Outcome<std::vector<RecordingEntry>> list_recordings(const std::filesystem::path& root,
                                                     const std::optional<std::string>& active_id);

// One capture with its measured duration; the id must be validated by the caller.
using DurationReader = std::function<Outcome<double>(const std::filesystem::path& video)>;
Outcome<RecordingEntry> get_recording_info(const std::filesystem::path& root, const std::string& id,
                                           const std::optional<std::string>& active_id,
                                           const DurationReader& read_duration);

// The regular files directly inside the folder; links and sub-folders are left out.
std::uint64_t recording_folder_size(const std::filesystem::path& folder);

// Whole seconds since the epoch of the object's birth, when the file system keeps it.
std::optional<std::uint64_t> birth_time_seconds(const std::filesystem::path& path);

}  // namespace vantelor
