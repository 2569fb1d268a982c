#pragma once
// A capture folder, reached from the recordings root by its id, as every command
// that reads or writes in it must reach it: the folder itself, never a link in its
// place (which would lead the command's files out of the root), and its files only
// when they are regular ones (a FIFO handed to FFmpeg or ffprobe would hold the run
// for good).
#include "base/outcome.h"
#include "base/unique_fd.h"

#include <filesystem>
#include <string_view>

namespace vantelor {

// The folder opened beneath the root, so what follows may work on the descriptor
// and a link swapped in later leads nowhere. An invalid descriptor when nothing of
// that name is there; the failure "Failed to open recording folder: " + the reason
// for a link or anything else that is not a folder.
Outcome<UniqueFd> open_capture_folder(const std::filesystem::path& root, std::string_view id);

// root/id/name, for a command that hands it on by name: the folder is checked as
// above and the file must be a regular one. Fails with "Recording not found: " + id
// when the folder or the file is missing, else with the reason.
Outcome<std::filesystem::path> capture_file(const std::filesystem::path& root, std::string_view id,
                                            std::string_view name);

}  // namespace vantelor
