#pragma once
// One library item as the front end sees it (commands/answer_records.h writes it).
#include <cstdint>
#include <optional>
#include <string>

namespace vantelor {

// The values run 0, 1 in the order of their texts, "ready" and "failed".
enum class RecordingStatus { Ready, Failed };

struct RecordingEntry {
  std::string id;
  std::string file_path;
  std::uint64_t file_size = 0;
  double duration = 0.0;  // a double: always written with a point
  std::uint64_t created_at = 0;
  std::optional<std::string> thumbnail_path;
  RecordingStatus status = RecordingStatus::Ready;
  std::optional<std::string> error_message;
};

}  // namespace vantelor
