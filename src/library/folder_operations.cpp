#include "library/folder_operations.h"

#include "app/app_state.h"
#include "base/log_text.h"
#include "base/logger.h"
#include "base/os_error.h"
#include "library/active_capture.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace vantelor {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kNameLimit = 100;

bool replaced_in_names(char c) {
  switch (c) {
    case ' ': case '"': case '*': case '.': case '/': case ':':
    case '<': case '>': case '?': case '\\': case '|':
      return true;
    default:
      return false;
  }
}

bool starts_character(unsigned char byte) { return (byte & 0xC0) != 0x80; }

}  // namespace

// The name arrives as JSON text, so it is valid UTF-8: counting the bytes that
// start a character counts scalar values, and the eleven are all ASCII.
std::string sanitize_recording_name(std::string_view name) {
  std::string out;
  std::size_t characters = 0;
  for (const char c : name) {
    if (starts_character(static_cast<unsigned char>(c)) && ++characters > kNameLimit) break;
    out += replaced_in_names(c) ? '_' : c;
  }
  return out;
}

Outcome<std::string> rename_recording(AppState& state, const std::string& id, const std::string& new_name,
                                      IdCheck check_id) {
  if (auto valid = check_id(id); !valid) return fail(valid.error());
  LOG_INFO("Renaming recording {} to {}", id, log_text(new_name));
  if (new_name.empty()) return fail("New name cannot be empty");
  const std::string target = sanitize_recording_name(new_name);
  if (auto valid = check_id(target); !valid) return fail(valid.error());
  if (auto allowed = refuse_active_capture(state, id); !allowed) return fail(allowed.error());

  const fs::path root = state.recordings_root;
  struct stat info{};
  if (::lstat((root / id).c_str(), &info) != 0) return fail("Recording not found: " + id);
  const std::string exists_text = "A recording with name '" + target + "' already exists";
  if (::lstat((root / target).c_str(), &info) == 0) return fail(exists_text);
  // NOREPLACE closes the gap between the check above and the rename: a plain
  // rename would silently replace an empty folder that appeared in between.
  if (::renameat2(AT_FDCWD, (root / id).c_str(), AT_FDCWD, (root / target).c_str(), RENAME_NOREPLACE) != 0) {
    const int error = errno;
    if (error == EEXIST) return fail(exists_text);
    return fail("Failed to rename recording: " + os_error_text(error));
  }
  LOG_INFO("Recording renamed: {} -> {}", id, target);
  return target;
}

Status delete_recording(AppState& state, const std::string& id, IdCheck check_id) {
  if (auto valid = check_id(id); !valid) return fail(valid.error());
  LOG_INFO("Deleting recording: {}", id);
  const fs::path folder = state.recordings_root / id;
  struct stat info{};
  if (::lstat(folder.c_str(), &info) != 0) return fail("Recording not found: " + id);
  if (auto allowed = refuse_active_capture(state, id); !allowed) return fail(allowed.error());
  std::error_code ec;
  if (S_ISLNK(info.st_mode)) {
    // A capture entry that links elsewhere goes as a link: what it points to lies
    // outside the recordings root and is not ours to empty.
    if (::unlink(folder.c_str()) != 0) return fail("Failed to delete recording: " + os_error_text(errno));
  } else {
    fs::remove_all(folder, ec);
    if (ec) return fail("Failed to delete recording: " + os_error_text(ec.value()));
  }
  LOG_INFO("Recording deleted: {}", id);
  return done();
}

}  // namespace vantelor
