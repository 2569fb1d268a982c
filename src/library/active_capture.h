#pragma once
// The library's view of the capture being recorded: its id, read under AppState's
// lock and nothing more, so no library command waits on a running capture.
#include "base/outcome.h"

#include <optional>
#include <string>

namespace vantelor {

struct AppState;

std::optional<std::string> active_capture_id(AppState& state);

// "Recording is in progress: <id>" when `id` is the capture being recorded: its
// files are still being written, so moving or removing them would lose the capture.
Status refuse_active_capture(AppState& state, const std::string& id);

}  // namespace vantelor
