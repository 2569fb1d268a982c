#pragma once
// The bodies of the front end's file commands. Every error is the command's reply
// text; the log lines are the ones the editor's diagnostics look for.
#include "base/outcome.h"
#include "base/unique_fd.h"
#include "files/file_access.h"
#include "files/rename_with_retry.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace vantelor {

// Whole-file text reads build their answer in memory (and again as JSON), so they
// stop where a project document does.
inline constexpr std::size_t kTextReadLimit = 10485760;

// Reads, confined to the allowed root; they open the canonical path and read only
// regular files.
Outcome<std::string> read_text_file(std::string_view path, const std::filesystem::path& allowed_root);    // lossy
Outcome<std::string> read_file_string(std::string_view path, const std::filesystem::path& allowed_root);  // strict
Outcome<std::string> read_file_bytes(std::string_view path, const std::filesystem::path& allowed_root);

// read_file_bytes for an answer sent from disk: the file comes back open with its
// size, so hundreds of megabytes need not be held in memory.
struct FileBytes {
  UniqueFd file;
  std::uint64_t size = 0;
};
Outcome<FileBytes> open_file_bytes(std::string_view path, const std::filesystem::path& allowed_root);

// Writes, renames and size queries, confined to the allowed root and dialog grants.
Status write_text_file(std::string_view path, std::string_view content, const FileAccess& access,
                       const RenameSteps& steps = system_rename_steps());
Status write_file(std::string_view path, std::string_view bytes, const FileAccess& access);
Status write_file_chunk(std::string_view path, std::string_view bytes, bool append, const FileAccess& access);
Status rename_file(std::string_view from, std::string_view to, const FileAccess& access);
Outcome<std::uint64_t> get_file_size(std::string_view path, const FileAccess& access);

}  // namespace vantelor
