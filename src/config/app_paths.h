#pragma once
// Folders fixed at start-up. Nothing here is created: the first capture creates
// the recordings root, and each feature creates its own folder when it writes.
#include <filesystem>
#include <optional>

namespace vantelor {

// An environment variable that is present and valid UTF-8 (an empty value counts).
std::optional<std::string> env_text(const char* name);

std::optional<std::filesystem::path> videos_dir();     // USERPROFILE/Videos
std::optional<std::filesystem::path> documents_dir();  // (HOME else USERPROFILE)/Documents
std::optional<std::filesystem::path> home_dir();       // HOME else USERPROFILE

// The first available base, then "Vantelor/Recordings".
std::filesystem::path choose_recordings_root();

// The folder that holds the executable (procfs self/exe).
std::filesystem::path executable_dir();

// The user's local application-data folder: $LOCALAPPDATA, else $XDG_DATA_HOME,
// else $HOME/.local/share; nothing when none of them is usable.
std::optional<std::filesystem::path> local_data_base_dir();
// The application's own folder inside it ("app.vantelor"). Not created here.
std::optional<std::filesystem::path> app_local_data_dir();

struct AppPaths {
  std::filesystem::path recordings_root;
  // The file commands' allowed root: the recordings root's parent "Vantelor" folder,
  // so the editor can read what the capture wrote.
  std::filesystem::path allowed_root;
  std::filesystem::path executable_dir;
};

AppPaths compute_app_paths();

}  // namespace vantelor
