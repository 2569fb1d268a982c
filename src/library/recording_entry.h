#pragma once
// One library item as the front end sees it. The JSON keys keep the declaration
// order below, and the two nullable keys are always written, so the page can rely
// on every key being present.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>

namespace vantelor {

enum class RecordingStatus { Ready, Failed };

struct RecordingEntry {
  std::string id;
  std::string file_path;
  std::uint64_t file_size = 0;
  double duration = 0.0;
  std::uint64_t created_at = 0;
  std::optional<std::string> thumbnail_path;
  RecordingStatus status = RecordingStatus::Ready;
  std::optional<std::string> error_message;
};

const char* recording_status_text(RecordingStatus status);

nlohmann::ordered_json recording_entry_to_json(const RecordingEntry& entry);

}  // namespace vantelor
