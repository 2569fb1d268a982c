#pragma once
// What the file commands may touch: the allowed root (the recordings root's parent
// "Vantelor" folder), the recordings root whose capture folders must not be brought
// back once deleted, and the paths the user picked in a file dialog during this run.
#include <filesystem>
#include <functional>

namespace vantelor {

struct FileAccess {
  std::filesystem::path allowed_root;
  std::filesystem::path recordings_root;
  // True when the canonical path was granted by a save or open dialog.
  std::function<bool(const std::filesystem::path& canonical)> is_granted;
};

}  // namespace vantelor
