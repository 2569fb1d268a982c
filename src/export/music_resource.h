#pragma once
// Where a music track named by the page lives: an absolute path to an existing
// file, or a packaged name ("Clarity.mp3") found in the packaged asset folders.
#include <filesystem>
#include <optional>
#include <string_view>

namespace vantelor {

std::optional<std::filesystem::path> resolve_music_resource(std::string_view name);

}  // namespace vantelor
