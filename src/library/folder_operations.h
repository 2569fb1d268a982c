#pragma once
// The library's changes to capture folders: renaming one (which changes its id)
// and deleting one. Both refuse the capture being recorded.
#include "base/outcome.h"
#include "library/id_check.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace vantelor {

struct AppState;

// The first 100 characters of the name, with each of  space " * . / : < > ? \ |
// turned into "_"; everything else is kept for the id check to judge.
std::string sanitize_recording_name(std::string_view name);

// The new id.
Outcome<std::string> rename_recording(AppState& state, const std::string& id, const std::string& new_name,
                                      IdCheck check_id);

Status delete_recording(AppState& state, const std::string& id, IdCheck check_id);

}  // namespace vantelor
