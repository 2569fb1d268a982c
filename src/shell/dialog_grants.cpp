#include "shell/dialog_grants.h"

#include "files/path_check.h"

#include <algorithm>
#include <cctype>

namespace vantelor {
namespace fs = std::filesystem;

namespace {

bool ends_with_mp4(const std::string& name) {
  if (name.size() < 4) return false;
  std::string tail = name.substr(name.size() - 4);
  std::transform(tail.begin(), tail.end(), tail.begin(), [](unsigned char c) { return std::tolower(c); });
  return tail == ".mp4";
}

}  // namespace

fs::path compressed_copy_of(const fs::path& target) {
  const std::string text = target.string();
  return fs::path((ends_with_mp4(text) ? text.substr(0, text.size() - 4) : text) + "_compressed.mp4");
}

void grant_dialog_choice(ShellState& shell, const std::vector<std::string>& chosen, bool save, bool directory) {
  std::lock_guard lock(shell.dialog_mutex);
  for (const std::string& p : chosen) {
    std::error_code ec;
    const fs::path canonical = fs::weakly_canonical(p, ec);
    if (ec || canonical.empty()) continue;
    shell.dialog_grants.push_back({canonical, directory && !save});
    if (save && ends_with_mp4(canonical.filename().string())) {
      shell.dialog_grants.push_back({compressed_copy_of(canonical), false});
    }
  }
}

bool dialog_granted(ShellState& shell, const fs::path& canonical) {
  std::lock_guard lock(shell.dialog_mutex);
  for (const DialogGrant& grant : shell.dialog_grants) {
    if (canonical == grant.path) return true;
    if (grant.covers_contents && is_within(canonical, grant.path)) return true;
  }
  return false;
}

}  // namespace vantelor
