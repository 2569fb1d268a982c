#include "library/recording_list.h"

#include "session/capture_folder.h"

#include "base/logger.h"
#include "base/os_error.h"
#include "base/utf8.h"
#include "session/failure_marker.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>

namespace vantelor {

namespace fs = std::filesystem;

namespace {

constexpr const char* kVideoName = "recording.mp4";
constexpr const char* kThumbnailName = "thumbnail.jpg";

bool exists_now(const fs::path& path) {
  std::error_code ec;
  return fs::exists(path, ec) && !ec;
}

// The marker is asked first; the moov walk then runs for every existing video
// except the one still being written.
std::optional<std::optional<std::string>> failure_of(const fs::path& folder, bool is_active) {
  const FailureMarker marker = read_failure_marker(folder);
  if (marker.present) return marker.message;
  if (is_active) return std::nullopt;
  if (auto unfinished = inspect_video_moov(folder / kVideoName)) return std::optional<std::string>(*unfinished);
  return std::nullopt;
}

void fill_status(RecordingEntry& entry, const fs::path& folder, bool is_active) {
  if (auto failure = failure_of(folder, is_active)) {
    entry.status = RecordingStatus::Failed;
    entry.error_message = *failure;
  } else {
    entry.status = RecordingStatus::Ready;
    entry.error_message.reset();
  }
}

std::optional<std::string> thumbnail_of(const fs::path& folder) {
  const fs::path thumbnail = folder / kThumbnailName;
  if (!exists_now(thumbnail)) return std::nullopt;
  return utf8_lossy(thumbnail.string());
}

bool valid_utf8(const std::string& text) { return utf8_lossy(text) == text; }

}  // namespace

std::optional<std::uint64_t> birth_time_seconds(const fs::path& path) {
  struct statx info{};
  if (::statx(AT_FDCWD, path.c_str(), 0, STATX_BTIME, &info) != 0) return std::nullopt;
  if (!(info.stx_mask & STATX_BTIME) || info.stx_btime.tv_sec < 0) return std::nullopt;
  return static_cast<std::uint64_t>(info.stx_btime.tv_sec);
}

std::uint64_t recording_folder_size(const fs::path& folder) {
  std::error_code ec;
  fs::directory_iterator it(folder, ec);
  if (ec) {
    LOG_WARN("Failed to read directory {}: {}", folder.string(), os_error_text(ec.value()));
    return 0;
  }
  std::uint64_t total = 0;
  for (const fs::directory_iterator end; it != end; it.increment(ec)) {
    if (ec) break;
    std::error_code entry_ec;
    const fs::file_status status = it->symlink_status(entry_ec);
    if (entry_ec) {
      LOG_WARN("Failed to read file metadata in directory {}: {}", folder.string(), os_error_text(entry_ec.value()));
      continue;
    }
    if (!fs::is_regular_file(status)) continue;
    const auto size = it->file_size(entry_ec);
    if (!entry_ec) total += size;
  }
  return total;
}

Outcome<std::vector<RecordingEntry>> list_recordings(const fs::path& root,
                                                     const std::optional<std::string>& active_id) {
  LOG_INFO("Listing recordings from: {}", root.string());
  std::error_code ec;
  const fs::file_status root_status = fs::status(root, ec);
  if (ec || !fs::exists(root_status)) {
    LOG_WARN("Output directory does not exist: {}", root.string());
    return std::vector<RecordingEntry>{};
  }
  fs::directory_iterator it(root, ec);
  if (ec) return fail("Failed to read output directory: " + os_error_text(ec.value()));

  std::vector<RecordingEntry> entries;
  for (const fs::directory_iterator end; it != end; it.increment(ec)) {
    if (ec) break;
    const fs::path folder = it->path();
    // One entry that cannot be examined (a link into a folder we may not read, a
    // folder deleted while we look) is left out; the rest of the library still shows.
    std::error_code entry_ec;
    const bool is_folder = it->is_directory(entry_ec);
    if (entry_ec) {
      if (entry_ec != std::errc::no_such_file_or_directory) {
        LOG_WARN("Skipping unreadable library entry {}: {}", folder.string(), os_error_text(entry_ec.value()));
      }
      continue;
    }
    if (!is_folder) continue;
    const std::string name = folder.filename().string();
    if (name.empty() || !valid_utf8(name)) continue;

    const fs::path video = folder / kVideoName;
    const bool has_video = exists_now(video);
    RecordingEntry entry;
    entry.id = name;
    fill_status(entry, folder, active_id && *active_id == name);
    if (entry.status == RecordingStatus::Ready && !has_video) continue;
    entry.created_at = birth_time_seconds(video).value_or(birth_time_seconds(folder).value_or(0));
    entry.thumbnail_path = thumbnail_of(folder);
    entry.file_path = utf8_lossy(video.string());
    entry.file_size = recording_folder_size(folder);
    entries.push_back(std::move(entry));
  }
  if (ec) LOG_WARN("Stopped reading {} early: {}", root.string(), os_error_text(ec.value()));

  std::stable_sort(entries.begin(), entries.end(),
                   [](const RecordingEntry& a, const RecordingEntry& b) { return a.created_at > b.created_at; });
  LOG_INFO("Found {} recordings", entries.size());
  return entries;
}

Outcome<RecordingEntry> get_recording_info(const fs::path& root, const std::string& id,
                                           const std::optional<std::string>& active_id,
                                           const DurationReader& read_duration) {
  LOG_INFO("Getting info for recording: {}", id);
  // Read through the folder as it was checked: a link swapped in for it later
  // leads none of the reads out of the root.
  auto held = CaptureFolder::open(root, id);
  if (!held) return fail(held.error());
  const fs::path folder = held->path();
  const fs::path video = folder / kVideoName;
  if (!exists_now(video)) return fail("Recording not found: " + id);
  RecordingEntry entry;
  entry.id = id;
  entry.created_at = birth_time_seconds(video).value_or(0);
  entry.file_size = recording_folder_size(folder);
  auto duration = read_duration(video);
  if (!duration) return fail(duration.error());
  entry.duration = *duration;
  if (thumbnail_of(folder)) entry.thumbnail_path = utf8_lossy((held->shown() / kThumbnailName).string());
  fill_status(entry, folder, active_id && *active_id == id);
  entry.file_path = utf8_lossy((held->shown() / kVideoName).string());
  if (auto here = held->still_in_place(); !here) return fail(here.error());
  return entry;
}

}  // namespace vantelor
