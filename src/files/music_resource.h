#pragma once
// Finds a background-music track for the export: an absolute path the user picked,
// or a packaged preset by its resource name ("Clarity.mp3"), in an installed program
// as well as in a run from the working tree. A relative name is only ever a plain
// file name: "../x.mp3" or "a/b.mp3" from a project file must not climb out of the
// packaged folders.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantelor {

// The working tree's core folder, set by the build tooling for runs from the tree.
inline constexpr const char* kDevCoreDirVariable = "VANTELOR_DEV_CORE_DIR";

struct MusicBases {
  std::optional<std::filesystem::path> executable_dir;
  std::optional<std::filesystem::path> working_dir;
  std::optional<std::filesystem::path> dev_core_dir;
};

// The bases of this process: procfs self/exe, the working directory, the variable.
MusicBases current_music_bases();

// One file name: not empty, no "/", not "." or "..", no NUL.
bool is_plain_music_name(std::string_view name);

// The candidates in the order they are tried.
std::vector<std::filesystem::path> music_candidates(std::string_view name, const MusicBases& bases);

std::optional<std::filesystem::path> resolve_music_resource(std::string_view name,
                                                            const MusicBases& bases = current_music_bases());

}  // namespace vantelor
