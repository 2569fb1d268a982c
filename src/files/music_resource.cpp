#include "files/music_resource.h"

#include "base/logger.h"
#include "base/utf8.h"
#include "config/app_paths.h"

namespace vantelor {
namespace fs = std::filesystem;
namespace {

bool regular_file(const fs::path& p) {
  std::error_code ec;
  return fs::is_regular_file(p, ec);
}

}  // namespace

bool is_plain_music_name(std::string_view name) {
  return !name.empty() && name.find('/') == std::string_view::npos && name != "." && name != ".." &&
         name.find('\0') == std::string_view::npos;
}

MusicBases current_music_bases() {
  MusicBases bases;
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec && exe.has_parent_path()) bases.executable_dir = exe.parent_path();
  const fs::path cwd = fs::current_path(ec);
  if (!ec) bases.working_dir = cwd;
  if (auto dev = env_text(kDevCoreDirVariable)) bases.dev_core_dir = fs::path(*dev);
  return bases;
}

std::vector<fs::path> music_candidates(std::string_view name, const MusicBases& bases) {
  const fs::path presets = fs::path("src") / "assets" / "music" / "presets";
  const fs::path flat = fs::path("src") / "assets" / "music";
  std::vector<fs::path> out;
  if (bases.executable_dir) {
    const fs::path& exe = *bases.executable_dir;
    out.push_back(exe / name);
    out.push_back(exe / "_up_" / presets / name);
    out.push_back(exe / "_up_" / flat / name);
  }
  if (bases.working_dir) {
    const fs::path& cwd = *bases.working_dir;
    out.push_back(cwd / ".." / presets / name);
    out.push_back(cwd / ".." / flat / name);
    out.push_back(cwd / presets / name);
    out.push_back(cwd / flat / name);
  }
  if (bases.dev_core_dir) {
    const fs::path& dev = *bases.dev_core_dir;
    out.push_back(dev / ".." / presets / name);
    out.push_back(dev / ".." / flat / name);
  }
  return out;
}

std::optional<fs::path> resolve_music_resource(std::string_view name, const MusicBases& bases) {
  const fs::path given{std::string(name)};
  if (given.is_absolute() && regular_file(given)) {
    LOG_INFO("[resolve_music_resource] Using absolute path: {}", utf8_lossy(given.string()));
    return given;
  }
  if (is_plain_music_name(name)) {
    for (const fs::path& candidate : music_candidates(name, bases)) {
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
