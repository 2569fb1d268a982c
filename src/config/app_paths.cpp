#include "config/app_paths.h"
#include "base/path_quote.h"
#include "base/utf8.h"

#include <mutex>
#include <unistd.h>

#include <cstdlib>

namespace vantelor {
namespace fs = std::filesystem;

std::optional<std::string> env_text(const char* name) {
  const char* v = std::getenv(name);
  if (!v || !is_valid_utf8(v)) return std::nullopt;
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

fs::path choose_roaming_dir() {
  fs::path base = ".";
  if (auto appdata = env_text("APPDATA")) {
    base = *appdata;
  } else if (auto home = home_dir()) {
    base = *home;
  }
  return base / "Vantelor";
}

std::optional<fs::path> choose_local_data_dir() {
  auto usable = [](const std::optional<std::string>& v) { return v && !v->empty() && fs::path(*v).is_absolute(); };
  std::optional<fs::path> base;
  if (auto v = env_text("LOCALAPPDATA"); usable(v)) {
    base = fs::path(*v);
  } else if (auto x = env_text("XDG_DATA_HOME"); usable(x)) {
    base = fs::path(*x);
  } else if (auto h = env_text("HOME"); usable(h)) {
    base = fs::path(*h) / ".local" / "share";
  }
  if (!base) return std::nullopt;
  return *base / "Vantelor";
}

std::vector<fs::path> AppPaths::resource_roots() const {
  // Beside the executable only the packaged resource folders: in a build tree the
  // executable's own folder holds the build's caches and compiler commands.
  std::vector<fs::path> roots;
  for (const char* folder : {"assets", "music", "resources", "_up_"}) roots.push_back(executable_dir / folder);
  return roots;
}

std::vector<fs::path> AppPaths::asset_scope_roots() const {
  std::vector<fs::path> roots{recordings_root, roaming_dir};
  if (local_data_dir) roots.push_back(*local_data_dir);
  for (fs::path& resources : resource_roots()) roots.push_back(std::move(resources));
  return roots;
}

AppPaths compute_app_paths() {
  AppPaths p;
  p.recordings_root = choose_recordings_root();
  p.allowed_root = p.recordings_root.parent_path();
  p.executable_dir = executable_dir();
  p.roaming_dir = choose_roaming_dir();
  p.local_data_dir = choose_local_data_dir();
  return p;
}

namespace {

std::mutex installed_mutex;
std::optional<AppPaths> installed;  // guarded by installed_mutex

}  // namespace

void install_app_paths(AppPaths paths) {
  std::lock_guard lock(installed_mutex);
  installed = std::move(paths);
}

AppPaths app_paths() {
  {
    std::lock_guard lock(installed_mutex);
    if (installed) return *installed;
  }
  return compute_app_paths();
}

std::vector<std::string> describe_app_paths(const AppPaths& p) {
  const auto shown = [](const std::optional<fs::path>& path) {
    return path ? quoted_path(*path) : std::string("(none: no usable base folder)");
  };
  return {"Recordings directory: " + quoted_path(p.recordings_root),
          "File commands' root: " + quoted_path(p.allowed_root),
          "Terms record: " + quoted_path(p.terms_record()),
          "Local data directory: " + shown(p.local_data_dir),
          "Resources directory: " + quoted_path(p.executable_dir)};
}

}  // namespace vantelor
