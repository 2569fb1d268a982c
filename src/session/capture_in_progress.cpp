#include "session/capture_in_progress.h"

#include "audio/wav_writer.h"
#include "base/atomic_file.h"
#include "base/log_text.h"
#include "base/os_error.h"
#include "base/path_quote.h"
#include "base/regular_file.h"
#include "base/utf8.h"
#include "base/logger.h"
#include "session/failure_marker.h"

#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

namespace vantelor {
namespace fs = std::filesystem;

void write_capture_in_progress(const fs::path& folder, const std::string& recording_id) {
  std::string text = nlohmann::ordered_json{{"recording_id", recording_id}}.dump(
      2, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  // The room is trailing white space: the record stays one JSON value.
  if (text.size() < kMarkerReserveBytes) text.resize(kMarkerReserveBytes, ' ');
  if (auto written = write_file_atomically(folder / kCaptureInProgressName, text); !written) {
    LOG_WARN("[RECORDING] Could not write the capture-in-progress record in {}: {}", log_text(folder.string()),
             written.error());
  }
}

void clear_capture_in_progress(const fs::path& folder) {
  std::error_code ec;
  fs::remove(folder / kCaptureInProgressName, ec);
  if (ec) {
    LOG_WARN("[RECORDING] Could not remove the capture-in-progress record in {}: {}", log_text(folder.string()),
             ec.message());
  }
}

namespace {

// The sound files' headers were last brought up to date about a second before the
// end; the samples after that are in the file all the same.
void repair_sound_tracks(const fs::path& folder) {
  for (const char* name : {"audio.wav", "mic_audio.wav"}) {
    const fs::path track = folder / name;
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(track, ec))) continue;
    auto repaired = repair_wav_header(track);
    if (!repaired) {
      LOG_WARN("[RECORDING] Could not repair the header of {}: {}", log_text(track.string()), repaired.error());
    } else if (*repaired) {
      LOG_INFO("[RECORDING] Repaired the header of {} to state all of its sound", log_text(track.string()));
    }
  }
}

}  // namespace

bool write_failure_marker_over_record(const fs::path& folder, const std::string& phase,
                                      const std::string& message) {
  const fs::path record = folder / kCaptureInProgressName;
  const fs::path marker = folder / "error.json";
  std::string kept = message;
  std::string text;
  for (;;) {
    text = recording_error_to_json({kept, format_failed_at(std::chrono::system_clock::now()), phase});
    if (text.size() <= kMarkerReserveBytes || kept.empty()) break;
    // The start of the message says what failed; FFmpeg's last lines come after it.
    kept = utf8_lossy(utf8_prefix(kept, kept.size() - std::min(kept.size(), text.size() - kMarkerReserveBytes + 8)));
  }
  auto fd = open_regular_file(record, O_WRONLY);
  if (!fd) {
    LOG_ERROR("Failed to write failure marker {} over the capture record: {}", quoted_path(marker.string()),
              fd.error());
    return false;
  }
  struct stat st {};
  const bool room = ::fstat(fd->get(), &st) == 0 && static_cast<std::size_t>(st.st_size) >= text.size();
  if (!room || ::pwrite(fd->get(), text.data(), text.size(), 0) != static_cast<ssize_t>(text.size()) ||
      ::ftruncate(fd->get(), static_cast<off_t>(text.size())) != 0 || ::fsync(fd->get()) != 0 ||
      ::rename(record.c_str(), marker.c_str()) != 0) {
    LOG_ERROR("Failed to write failure marker {} over the capture record: {}", quoted_path(marker.string()),
              room ? os_error_text(errno) : std::string("the record has no room"));
    return false;
  }
  LOG_INFO("Wrote recording failure marker to {} in the room the capture record kept", quoted_path(marker.string()));
  return true;
}

namespace {

// keep_marker: a marker already there stays (a failure the run itself recorded).
bool mark_interrupted(const fs::path& folder, bool keep_marker) {
  LOG_WARN("[RECORDING] {} was being recorded when the application ended; marking it failed",
           log_text(folder.filename().string()));
  repair_sound_tracks(folder);
  if (!(keep_marker && read_failure_marker(folder).present) &&
      !write_failure_marker(folder, "recording", kInterruptedCaptureText) &&
      !write_failure_marker_over_record(folder, "recording", kInterruptedCaptureText)) {
    // Without its marker the folder would pass for a finished capture: the record
    // stays, and the next start tries again.
    LOG_ERROR("[RECORDING] {} stays marked as being recorded until its failure marker can be written",
              log_text(folder.filename().string()));
    return false;
  }
  clear_capture_in_progress(folder);
  return true;
}

}  // namespace

std::vector<fs::path> captures_in_progress(const fs::path& recordings_root) {
  std::vector<fs::path> folders;
  std::error_code ec;
  for (fs::directory_iterator it(recordings_root, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code entry_ec;
    if (!it->is_directory(entry_ec) || it->is_symlink(entry_ec)) continue;
    if (fs::exists(it->path() / kCaptureInProgressName, entry_ec)) folders.push_back(it->path());
  }
  return folders;
}

bool mark_capture_cut_short(const fs::path& folder) {
  if (!fs::exists(folder / kCaptureInProgressName)) {
    write_capture_in_progress(folder, folder.filename().string());
  }
  return mark_interrupted(folder, false);
}

std::size_t mark_interrupted_captures(const fs::path& recordings_root) {
  std::size_t marked = 0;
  for (const fs::path& folder : captures_in_progress(recordings_root)) {
    if (mark_interrupted(folder, true)) ++marked;
  }
  return marked;
}

}  // namespace vantelor
