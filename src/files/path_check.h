#pragma once
// The path checks of the file and media commands. Reads are confined to the allowed
// root; writes, renames and size queries to the allowed root plus the paths a dialog
// granted. FFmpeg's outputs to the recordings root plus the grants, its inputs to the
// capture folders, the packaged resources and the grants.
#include "base/outcome.h"
#include "files/file_access.h"

#include <filesystem>
#include <optional>
#include <string_view>

namespace vantelor {

inline constexpr const char* kAccessDenied = "Access denied: path is outside allowed directories";

// A checked path: its canonical form, and the folder the checked walk starts from
// with the rest below it (the canonical root, or "/" for a granted path).
struct CheckedPath {
  std::filesystem::path canonical;
  std::filesystem::path base;
  std::filesystem::path below;
};

// True when `path` is `root` or lies inside it, compared component by component.
bool is_within(const std::filesystem::path& path, const std::filesystem::path& root);

// The read commands' check: the existing object's canonical path inside the allowed
// root, else "Invalid path: …" or the access-denied text (with its warning line).
Outcome<CheckedPath> validate_path(std::string_view path, const std::filesystem::path& allowed_root);

// The check of the commands that write, rename or measure: the path need not exist;
// its canonical form must lie in the allowed root or have been granted by a dialog,
Outcome<CheckedPath> confine_path(std::string_view path, const FileAccess& access);

// confine_path for a command that acts on the directory entry itself (a rename): only
// the folder is resolved, so a last component that is a link stands for the link,
// not for what it points to.
Outcome<CheckedPath> confine_entry(std::string_view path, const FileAccess& access);

// The places the user's own files lie: inside the recordings root (not the root
// itself), or a path a dialog granted. `canonical` must be canonical already.
bool in_recordings_or_granted(const std::filesystem::path& canonical, const FileAccess& access);

// A media command's output, as its canonical path (the path to hand FFmpeg, so that
// what was checked is what gets written): inside the recordings root, or a path a
// dialog granted. Anything else, relative paths and NULs included, is the
// access-denied text with its warning line. The path need not exist.
Outcome<std::filesystem::path> confine_media_output(std::string_view path, const FileAccess& access);

// A media command's input, as its canonical path: inside a capture folder, inside
// the packaged resources, or a path a dialog granted.
Outcome<std::filesystem::path> confine_media_input(std::string_view path, const FileAccess& access);

// The capture folder a path lies in: the folder directly under the recordings root
// on its way, if it is below one.
std::optional<std::filesystem::path> capture_folder_of(const std::filesystem::path& canonical,
                                                       const std::filesystem::path& recordings_root);

// The recordings root and the place of a capture folder (a name directly in the
// root) are never what a file command writes or renames: moving either would take
// captures out of the library, and a file there would stand where a capture was.
Status refuse_library_folder(const std::filesystem::path& canonical, const std::filesystem::path& recordings_root);

// A write or rename into a capture folder needs that folder to exist still.
Status capture_folder_present(const std::filesystem::path& canonical, const std::filesystem::path& recordings_root);

}  // namespace vantelor
