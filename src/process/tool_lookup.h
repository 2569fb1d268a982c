#pragma once
// Finding a program before it starts: the places a child's program may come from
// are checked the same way everywhere, and a bare name resolves on the PATH.
#include <filesystem>
#include <optional>
#include <string>

namespace vantelor {

// A regular file (links followed) that this process may execute.
bool is_executable_file(const std::filesystem::path& path);

// The first executable `name` in a PATH folder, as the child's exec would find it.
std::optional<std::filesystem::path> search_path(const std::string& name);

}  // namespace vantelor
