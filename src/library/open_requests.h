#pragma once
// Handing capture folders and finished exports to the desktop: the path is made
// absolute and canonical first, so the opener sees exactly one existing object and
// a name starting with "-" is never taken for an option.
#include "base/outcome.h"
#include "library/id_check.h"

#include <filesystem>
#include <functional>
#include <string>

namespace vantelor {

class FileOpener;

Status open_recording_folder(const std::filesystem::path& root, const std::string& id, FileOpener& opener,
                             IdCheck check_id);

// True for a canonical path the caller lets the user see or open.
using PathAllowance = std::function<bool(const std::filesystem::path& canonical)>;

// Shows a file or folder where `allowed` says the user's files are (the recordings
// root and this run's dialog choices); anything else is the access-denied text, so a
// page cannot probe the disk through the file manager.
Status reveal_file_in_folder(const std::string& path, const PathAllowance& allowed, FileOpener& opener);

// Opening runs the file's registered handler, and for a launcher or a script that
// handler runs code. So only finished exports open: regular files ending in .mp4
// or .gif, or a file the user picked in this run's save dialog (`picked`), and
// never one that is executable or a desktop launcher. A path named inside the
// recordings root must still lie inside it once its links are resolved: a capture
// folder swapped for a link does not hand the opener a file elsewhere.
Status open_file_with_default_app(const std::string& path, const PathAllowance& picked, FileOpener& opener,
                                  const std::filesystem::path& recordings_root);

}  // namespace vantelor
