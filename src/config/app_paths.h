#pragma once
// config/: what the program is configured with — the compiled-in settings and the
// one table of the application's folders. Every folder the core reads or writes is
// computed here, once at start-up, and logged once; nothing else looks at the
// environment variables that choose a folder. Nothing here creates a folder: the
// first capture creates the recordings root, and each feature creates its own
// folder when it writes.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace vantelor {

// An environment variable that is present and valid UTF-8 (an empty value counts).
std::optional<std::string> env_text(const char* name);

std::optional<std::filesystem::path> videos_dir();     // USERPROFILE/Videos
std::optional<std::filesystem::path> documents_dir();  // (HOME else USERPROFILE)/Documents
std::optional<std::filesystem::path> home_dir();       // HOME else USERPROFILE

// The first available base, then "Vantelor/Recordings".
std::filesystem::path choose_recordings_root();
// (APPDATA | HOME | USERPROFILE | .) / "Vantelor"
std::filesystem::path choose_roaming_dir();
// (LOCALAPPDATA | XDG_DATA_HOME | HOME/.local/share) / "Vantelor"; each base counts
// only when absolute. Nothing when none is usable: the working directory must never
// become the place a program to run is looked for.
std::optional<std::filesystem::path> choose_local_data_dir();

// The folder that holds the executable (procfs self/exe).
std::filesystem::path executable_dir();

struct AppPaths {
  std::filesystem::path recordings_root;
  // The file commands' allowed root: the recordings root's parent "Vantelor" folder,
  // so the editor can read what the capture wrote.
  std::filesystem::path allowed_root;
  // Packaged resources sit beside the executable.
  std::filesystem::path executable_dir;
  // The roaming folder: the terms record.
  std::filesystem::path roaming_dir;
  // The local data folder: the downloaded FFmpeg, the browser profile, speech models.
  std::optional<std::filesystem::path> local_data_dir;

  std::filesystem::path terms_record() const { return roaming_dir / "terms-agreed.json"; }
  std::optional<std::filesystem::path> ffmpeg_bin_dir() const { return local("bin"); }
  // Chromium needs a profile even without a usable base; it then sits in the
  // working directory, where it decides nothing about which program runs.
  std::filesystem::path browser_profile_dir() const {
    return local_data_dir.value_or(std::filesystem::path(".") / "Vantelor") / "chromium-profile";
  }
  std::optional<std::filesystem::path> whisper_dir() const { return local("whisper"); }
  // The screen recorder's encoder choice, remembered per FFmpeg binary.
  std::optional<std::filesystem::path> encoder_choice_file() const { return local("encoder-choice.json"); }
  // Working files that belong to no capture (a GIF's palette): a folder of the
  // application's own, so the start-up sweep finds what a killed run left there.
  std::optional<std::filesystem::path> temp_dir() const { return local("tmp"); }
  // The stills a picker page draws under its dim layer.
  std::optional<std::filesystem::path> picker_stills_dir() const { return local("picker-stills"); }

  // The folders the asset protocol may serve from: exactly the table's own.
  std::vector<std::filesystem::path> asset_scope_roots() const;
  // The packaged resource folders beside the executable.
  std::vector<std::filesystem::path> resource_roots() const;

 private:
  std::optional<std::filesystem::path> local(const char* name) const {
    if (!local_data_dir) return std::nullopt;
    return *local_data_dir / name;
  }
};

// The table from the environment as it is now.
AppPaths compute_app_paths();

// Start-up fixes the table for the process; later calls of app_paths() answer it.
// Before that (tests, tools) app_paths() computes it afresh from the environment.
void install_app_paths(AppPaths paths);
AppPaths app_paths();

// One line per folder, for the start-up log.
std::vector<std::string> describe_app_paths(const AppPaths& paths);

}  // namespace vantelor
