#include "input/tracks_end.h"

#include <algorithm>

namespace vantelor {

void end_tracks_at(RecordingMetadataV2& metadata, const std::vector<CursorSnapshot>& samples, double video_end) {
  auto& changes = metadata.cursor.changes;
  changes.erase(std::remove_if(changes.begin(), changes.end(), [&](const CursorChange& c) { return c.t > video_end; }),
                changes.end());
  if (metadata.keyboard) {
    auto& events = metadata.keyboard->events;
    events.erase(
        std::remove_if(events.begin(), events.end(), [&](const KeyboardEvent& e) { return e.t > video_end; }),
        events.end());
    if (events.empty()) metadata.keyboard.reset();  // as a capture without key presses has none
  }
  const auto last_kept = std::find_if(samples.rbegin(), samples.rend(),
                                      [&](const CursorSnapshot& s) { return s.timestamp <= video_end; });
  metadata.recording.duration = last_kept == samples.rend() ? 0.0 : last_kept->timestamp;
}

}  // namespace vantelor
