#include "config/app_paths.h"

#include "commands/recording_id.h"

#include <unistd.h>

#include <cstdlib>

namespace vantelor {
namespace fs = std::filesystem;

namespace {

bool valid_utf8(std::string_view s) {
  for (char32_t c : utf8_to_u32(s)) {
    if (c == 0xFFFD) return false;
  }
  return true;
}

}  // namespace

std::optional<std::string> env_text(const char* name) {
  const char* v = std::getenv(name);
  if (!v || !valid_utf8(v)) return std::nullopt;
  return std::string(v);
}

std::optional<fs::path> videos_dir() {
  if (auto profile = env_text("USERPROFILE")) return fs::path(*profile) / "Videos";
  return std::nullopt;
}

std::optional<fs::path> home_dir() {
  if (auto home = env_text("HOME")) return fs::path(*home);
  if (auto profile = env_text("USERPROFILE")) return fs::path(*profile);
  return std::nullopt;
}

std::optional<fs::path> documents_dir() {
  if (auto home = home_dir()) return *home / "Documents";
  return std::nullopt;
}

fs::path choose_recordings_root() {
  fs::path base = ".";
  if (auto v = videos_dir()) {
    base = *v;
  } else if (auto d = documents_dir()) {
    base = *d;
  } else if (auto h = home_dir()) {
    base = *h;
  }
  return base / "Vantelor" / "Recordings";
}

fs::path executable_dir() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return fs::current_path(ec);
  return exe.parent_path();
}

std::optional<fs::path> local_data_base_dir() {
  auto usable = [](const std::optional<std::string>& v) { return v && !v->empty() && fs::path(*v).is_absolute(); };
  if (auto v = env_text("LOCALAPPDATA"); usable(v)) return fs::path(*v);
  if (auto v = env_text("XDG_DATA_HOME"); usable(v)) return fs::path(*v);
  if (auto h = env_text("HOME"); usable(h)) return fs::path(*h) / ".local" / "share";
  return std::nullopt;
}

std::optional<fs::path> app_local_data_dir() {
  if (auto base = local_data_base_dir()) return *base / "app.vantelor";
  return std::nullopt;
}

AppPaths compute_app_paths() {
  AppPaths p;
  p.recordings_root = choose_recordings_root();
  p.allowed_root = p.recordings_root.parent_path();
  p.executable_dir = executable_dir();
  return p;
}

}  // namespace vantelor
