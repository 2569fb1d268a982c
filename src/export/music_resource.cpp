#include "export/music_resource.h"

#include "base/logger.h"
#include "base/utf8.h"
#include "config/app_paths.h"

#include <vector>

namespace vantelor {
namespace fs = std::filesystem;
namespace {

bool regular_file(const fs::path& p) {
  std::error_code ec;
  return fs::is_regular_file(p, ec);
}

// A packaged name is one plain file name: no folder part, nothing that climbs out.
bool is_plain_name(std::string_view name) {
  return !name.empty() && name.find('/') == std::string_view::npos && name != "." && name != ".." &&
         name.find('\0') == std::string_view::npos;
}

std::vector<fs::path> candidate_folders() {
  const fs::path exe = executable_dir();
  std::vector<fs::path> folders{exe,
                                exe / "assets",
                                exe / "music",
                                exe / "music" / "presets",
                                exe / "resources" / "assets",
                                exe / "resources" / "music"};
  std::error_code ec;
  const fs::path cwd = fs::current_path(ec);
  if (!ec) {
    folders.push_back(cwd / "assets");
    folders.push_back(cwd / "music");
  }
  if (auto project = env_text("VANTELOR_PROJECT_DIR")) folders.push_back(fs::path(*project) / "ui/public/assets");
  return folders;
}

}  // namespace

std::optional<fs::path> resolve_music_resource(std::string_view name) {
  if (!name.empty() && name.front() == '/' && regular_file(fs::path(std::string(name)))) {
    LOG_INFO("[resolve_music_resource] Using absolute path: {}", utf8_lossy(name));
    return fs::path(std::string(name));
  }
  if (is_plain_name(name)) {
    for (const fs::path& folder : candidate_folders()) {
      const fs::path candidate = folder / std::string(name);
      if (regular_file(candidate)) {
        LOG_INFO("[resolve_music_resource] Found music at: {}", utf8_lossy(candidate.string()));
        return candidate;
      }
    }
  }
  LOG_WARN("[resolve_music_resource] Music file not found: {}", utf8_lossy(name));
  return std::nullopt;
}

}  // namespace vantelor
