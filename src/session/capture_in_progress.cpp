#include "session/capture_in_progress.h"

#include "base/atomic_file.h"
#include "base/log_text.h"
#include "base/logger.h"
#include "session/failure_marker.h"

#include <nlohmann/json.hpp>

namespace vantelor {
namespace fs = std::filesystem;

void write_capture_in_progress(const fs::path& folder, const std::string& recording_id) {
  const std::string text = nlohmann::ordered_json{{"recording_id", recording_id}}.dump(
      2, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  if (auto failure = write_file_atomically(folder / kCaptureInProgressName, text)) {
    LOG_WARN("[RECORDING] Could not write the capture-in-progress record in {}: {}", log_text(folder.string()),
             *failure);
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

std::size_t mark_interrupted_captures(const fs::path& recordings_root) {
  std::size_t marked = 0;
  std::error_code ec;
  for (fs::directory_iterator it(recordings_root, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code entry_ec;
    if (!it->is_directory(entry_ec) || it->is_symlink(entry_ec)) continue;
    const fs::path folder = it->path();
    if (!fs::exists(folder / kCaptureInProgressName, entry_ec)) continue;
    LOG_WARN("[RECORDING] {} was being recorded when the application ended; marking it failed",
             log_text(folder.filename().string()));
    if (!read_failure_marker(folder).present && !write_failure_marker(folder, "recording", kInterruptedCaptureText)) {
      // Without its marker the folder would pass for a finished capture: the record
      // stays, and the next start tries again.
      LOG_ERROR("[RECORDING] {} stays marked as being recorded until its failure marker can be written",
                log_text(folder.filename().string()));
      continue;
    }
    clear_capture_in_progress(folder);
    ++marked;
  }
  return marked;
}

}  // namespace vantelor
