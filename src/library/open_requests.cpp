#include "library/open_requests.h"

#include "base/logger.h"
#include "base/os_error.h"
#include "platform/shell/opener.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>

namespace vantelor {

namespace fs = std::filesystem;

namespace {

constexpr const char* kRevealDenied = "Access denied: path is outside allowed directories";

bool something_at(const fs::path& path) {
  struct stat info{};
  return ::lstat(path.c_str(), &info) == 0;
}

std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

bool export_extension(const fs::path& path) {
  const std::string ext = lower(path.extension().string());
  return ext == ".mp4" || ext == ".gif";
}

bool named_below(const fs::path& path, const fs::path& root) {
  if (root.empty()) return false;
  auto p = path.begin();
  for (auto r = root.begin(); r != root.end(); ++r, ++p) {
    if (r->empty()) continue;  // a trailing separator
    if (p == path.end() || *p != *r) return false;
  }
  return p != path.end();
}

Status check_openable(const fs::path& canonical, const PathAllowance& picked) {
  struct stat info{};
  if (::stat(canonical.c_str(), &info) != 0) return fail("cannot read the file");
  if (!S_ISREG(info.st_mode)) return fail("only files can be opened");
  if (info.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) return fail("executable files are not opened");
  if (lower(canonical.extension().string()) == ".desktop") return fail("launchers are not opened");
  if (!export_extension(canonical) && !(picked && picked(canonical))) {
    return fail("only exported videos and GIFs are opened");
  }
  return done();
}

}  // namespace

Status open_recording_folder(const fs::path& root, const std::string& id, FileOpener& opener, IdCheck check_id) {
  if (auto valid = check_id(id); !valid) return fail(valid.error());
  LOG_INFO("Opening folder for recording: {}", id);
  const fs::path folder = root / id;
  std::error_code ec;
  if (!fs::exists(folder, ec)) return fail("Recording not found: " + id);
  const fs::path canonical = fs::canonical(folder, ec);
  if (ec) return fail("Failed to open folder: " + os_error_text(ec.value()));
  // The file manager opens the folder with its video selected; a folder without
  // one is shown where it lies.
  const fs::path video = canonical / "recording.mp4";
  const fs::path item = fs::exists(video, ec) ? video : canonical;
  if (auto shown = show_in_file_manager(opener, item.string(), canonical.string()); !shown) {
    return fail("Failed to open folder: " + shown.error());
  }
  return done();
}

Status reveal_file_in_folder(const std::string& path, const PathAllowance& allowed, FileOpener& opener) {
  LOG_INFO("Revealing file in folder: {}", path);
  // Checked before anything is looked up, so the answer tells nothing about what
  // exists elsewhere.
  std::error_code ec;
  const fs::path where = fs::weakly_canonical(fs::absolute(path, ec), ec);
  if (ec || path.empty() || !allowed || !allowed(where)) {
    LOG_WARN("Path traversal attempt blocked: {}", path);
    return fail(kRevealDenied);
  }
  if (!something_at(path)) return fail("File not found: " + path);
  const fs::path canonical = fs::canonical(fs::absolute(path, ec), ec);
  if (ec) return fail("Failed to reveal file: " + os_error_text(ec.value()));
  if (!allowed(canonical)) return fail(kRevealDenied);  // a link put in place meanwhile
  const fs::file_status status = fs::status(canonical, ec);
  if (ec || !(fs::is_regular_file(status) || fs::is_directory(status))) {
    return fail("Failed to reveal file: only files and folders can be shown");
  }
  if (auto shown = reveal_with_file_manager(opener, canonical.string()); !shown) {
    return fail("Failed to reveal file: " + shown.error());
  }
  return done();
}

Status open_file_with_default_app(const std::string& path, const PathAllowance& picked, FileOpener& opener,
                                  const fs::path& recordings_root) {
  LOG_INFO("Opening file with default app: {}", path);
  if (!something_at(path)) return fail("File not found: " + path);
  std::error_code ec;
  const fs::path canonical = fs::canonical(fs::absolute(path, ec), ec);
  if (ec) return fail("Failed to open file: " + os_error_text(ec.value()));
  if (named_below(fs::absolute(path, ec).lexically_normal(), recordings_root) &&
      !named_below(canonical, fs::weakly_canonical(recordings_root, ec))) {
    LOG_WARN("Path traversal attempt blocked: {}", path);
    return fail(std::string("Failed to open file: ") + kRevealDenied);
  }
  if (auto openable = check_openable(canonical, picked); !openable) {
    return fail("Failed to open file: " + openable.error());
  }
  if (auto opened = open_with_default_handler(opener, canonical.string()); !opened) {
    return fail("Failed to open file: " + opened.error());
  }
  return done();
}

}  // namespace vantelor
