#include "library/recording_entry.h"

namespace vantelor {

const char* recording_status_text(RecordingStatus status) {
  return status == RecordingStatus::Failed ? "failed" : "ready";
}

nlohmann::ordered_json recording_entry_to_json(const RecordingEntry& entry) {
  nlohmann::ordered_json out = nlohmann::ordered_json::object();
  out["id"] = entry.id;
  out["file_path"] = entry.file_path;
  out["file_size"] = entry.file_size;
  out["duration"] = entry.duration;  // a double: always written with a point
  out["created_at"] = entry.created_at;
  out["thumbnail_path"] = entry.thumbnail_path ? nlohmann::ordered_json(*entry.thumbnail_path) : nullptr;
  out["status"] = recording_status_text(entry.status);
  out["error_message"] = entry.error_message ? nlohmann::ordered_json(*entry.error_message) : nullptr;
  return out;
}

}  // namespace vantelor
