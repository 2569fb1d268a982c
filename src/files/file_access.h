#pragma once
// What the file and media commands may touch: the allowed root (the recordings
// root's parent "Vantelor" folder), the recordings root whose capture folders must
// not be brought back once deleted, the packaged resources (read only), and the
// paths the user picked in a file dialog during this run.
#include <filesystem>
#include <functional>
#include <vector>

namespace vantelor {

struct FileAccess {
  std::filesystem::path allowed_root;
  std::filesystem::path recordings_root;
  // True when the canonical path was granted by a save or open dialog.
  // A save grant covers its one path; only a folder picked as a folder covers what
  // lies in it.
  std::function<bool(const std::filesystem::path& canonical)> is_granted;
  // The folders of the packaged resources a media command may read from.
  std::vector<std::filesystem::path> resource_roots{};
};

}  // namespace vantelor
