#pragma once
// What a file dialog's answer lets the pages touch afterwards: the chosen paths,
// recorded when the dialog answers and looked up by every path check that allows
// dialog choices (the file commands, the media commands, the opener).
#include "shell/shell_state.h"

#include <filesystem>
#include <string>
#include <vector>

namespace vantelor {

// Records the paths of one dialog answer. A save target ending in ".mp4" also grants
// its compressed copy ("<name>_compressed.mp4" beside it), which the export writes
// when asked to: choosing the target chose that name too.
void grant_dialog_choice(ShellState& shell, const std::vector<std::string>& chosen, bool save, bool directory);

// True when a dialog of this run granted the canonical path.
bool dialog_granted(ShellState& shell, const std::filesystem::path& canonical);

// The name the export gives the compressed copy of `target`.
std::filesystem::path compressed_copy_of(const std::filesystem::path& target);

}  // namespace vantelor
