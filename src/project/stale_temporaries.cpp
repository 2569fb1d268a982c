#include "project/stale_temporaries.h"

#include "base/atomic_file.h"
#include "base/log_text.h"
#include "base/logger.h"
#include "metadata/metadata_file.h"
#include "project/project_store.h"
#include "session/capture_in_progress.h"
#include "session/thumbnail.h"
#include "session/track_reserve.h"

#include <string>

namespace vantelor {
namespace fs = std::filesystem;

namespace {

// Below a capture folder this system writes only into a few folders of its own
// ("backgrounds", the edit tools' work folders).
constexpr int kMaxDepth = 2;

// The edit tools' private folders (mkdtemp of ".edit-XXXXXX"): a run that was cut
// off leaves its pieces there.
bool is_edit_work_folder(std::string_view name) {
  constexpr std::string_view prefix = ".edit-";
  return name.size() == prefix.size() + 6 && name.starts_with(prefix);
}

// A lower-case UUID as this system writes them: 8-4-4-4-12 hexadecimal digits.
bool is_uuid_text(std::string_view text) {
  if (text.size() != 36) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    if (dash ? c != '-' : !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

// What an export into a capture folder writes on its way: the partial file
// ("clip.partial.mp4", "out.gif.partial.gif"), the working video of a second pass
// ("clip.temp_video.<uuid>.mp4") and a GIF's segment folder (".gif_segments_<uuid>").
bool is_export_working_name(std::string_view name) {
  if (name.ends_with(".partial.gif")) return true;
  for (std::string_view ext : {".mp4", ".mov", ".mkv", ".webm", ".avi", ".aac", ".mp3", ".wav", ".m4a", ".ogg",
                               ".flac"}) {
    if (!name.ends_with(ext)) continue;
    const std::string_view stem = name.substr(0, name.size() - ext.size());
    if (stem.ends_with(".partial") && stem.size() > 8) return true;
    const std::size_t at = stem.rfind(".temp_video.");
    if (at != std::string_view::npos && at > 0 && is_uuid_text(stem.substr(at + 12))) return true;
  }
  return false;
}

bool is_gif_segment_folder(std::string_view name) {
  constexpr std::string_view prefix = ".gif_segments_";
  return name.starts_with(prefix) && is_uuid_text(name.substr(prefix.size()));
}

bool remove_entry(const fs::directory_entry& entry, bool folder) {
  std::error_code ec;
  if (folder) {
    fs::remove_all(entry.path(), ec);
  } else {
    fs::remove(entry.path(), ec);
  }
  if (ec) {
    LOG_WARN("Could not remove {} left by an earlier run: {}", log_text(entry.path().string()), ec.message());
    return false;
  }
  LOG_INFO("Removed {} left by an earlier run", log_text(entry.path().string()));
  return true;
}

std::size_t sweep_folder(const fs::path& folder, int depth) {
  std::size_t removed = 0;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code type_ec;
    const fs::file_status status = it->symlink_status(type_ec);
    if (type_ec) continue;
    const std::string name = it->path().filename().string();
    if (fs::is_regular_file(status)) {
      if (is_stale_temporary_name(name) && remove_entry(*it, false)) ++removed;
    } else if (fs::is_directory(status)) {
      if ((depth == 0 && is_edit_work_folder(name)) || is_gif_segment_folder(name)) {
        if (remove_entry(*it, true)) ++removed;
      } else if (depth < kMaxDepth) {
        removed += sweep_folder(it->path(), depth + 1);
      }
    }
  }
  return removed;
}

}  // namespace

bool is_stale_temporary_name(std::string_view name) {
  // The whole-file writes of the capture and the project store go through
  // "<name>.tmp"; the page's writes through unique names.
  for (const std::string_view target : {std::string_view(kProjectFileName), std::string_view("track_sync.json"),
                                        std::string_view("error.json"), std::string_view(kCaptureInProgressName),
                                        std::string_view(kMetadataFileName), std::string_view("webcam.mp4"),
                                        std::string_view("recording.mp4")}) {
    if (name.size() == target.size() + 4 && name.starts_with(target) && name.ends_with(".tmp")) return true;
  }
  // An upload only the run that stopped the capture could have finished, and the
  // room a capture kept for its tracks.
  return name == kThumbnailTempName || name == kTrackReserveName || name == "webcam_upload.part" || TempFile::is_unique_name(name) ||
         is_export_working_name(name);
}

std::size_t remove_stale_work_files(const fs::path& temp_dir) {
  std::size_t removed = 0;
  std::error_code ec;
  for (fs::directory_iterator it(temp_dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code type_ec;
    const bool folder = fs::is_directory(it->symlink_status(type_ec)) && !type_ec;
    if (remove_entry(*it, folder)) ++removed;
  }
  return removed;
}

std::size_t remove_stale_temporaries(const fs::path& recordings_root) {
  std::size_t removed = 0;
  std::error_code ec;
  for (fs::directory_iterator it(recordings_root, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code type_ec;
    // A capture folder that is a link leads outside the root: not ours to sweep.
    if (!fs::is_directory(it->symlink_status(type_ec)) || type_ec) continue;
    removed += sweep_folder(it->path(), 0);
  }
  return removed;
}

}  // namespace vantelor
