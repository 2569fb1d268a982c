#include "library/active_capture.h"

#include "app/app_state.h"
#include "session/active_recording.h"

#include <mutex>

namespace vantelor {

std::optional<std::string> active_capture_id(AppState& state) {
  std::lock_guard lock(state.active_recording_mutex);
  if (!state.active_recording || state.active_recording->recording_id.empty()) return std::nullopt;
  return state.active_recording->recording_id;
}

Status refuse_active_capture(AppState& state, const std::string& id) {
  const auto active = active_capture_id(state);
  if (active && *active == id) return fail("Recording is in progress: " + id);
  return done();
}

}  // namespace vantelor
