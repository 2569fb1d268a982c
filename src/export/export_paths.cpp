#include "export/export_paths.h"

#include "base/regular_file.h"
#include "base/utf8.h"
#include "files/path_check.h"

#include <sys/stat.h>

#include <boost/uuid/random_generator.hpp>
#include <boost/uuid/uuid_io.hpp>

#include <array>
#include <cctype>

namespace vantelor {
namespace fs = std::filesystem;
namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

std::string lower_ascii(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

std::string quoted_list(const ExtensionList& list) {
  std::string out = "[";
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (i) out += ", ";
    out += "\"" + list[i] + "\"";
  }
  return out + "]";
}

// The extension of the last component: none for "video", ".mp4" and "..".
std::optional<std::string_view> extension_of(std::string_view path) {
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  const std::size_t slash = path.rfind('/');
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  if (name.empty() || name == "." || name == "..") return std::nullopt;
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0 || dot + 1 == name.size()) return std::nullopt;
  return name.substr(dot + 1);
}

// The files a capture writes into its folder, and the editor's outputs there.
constexpr std::array<std::string_view, 10> kCaptureFiles{
    "recording.mp4",          "webcam.mp4",         "webcam.webm",          "audio.wav",
    "mic_audio.wav",          "recording_trimmed.mp4", "recording_zoomed.mp4", "recording_speed.mp4",
    "recording_edited.mp4",   "_click_sound_export.wav"};

bool is_capture_file_name(std::string_view name) {
  for (std::string_view f : kCaptureFiles) {
    if (name == f) return true;
  }
  return false;
}

constexpr std::string_view kTempVideoMark = ".temp_video.";

// stem + ".temp_video." + 36 characters of a lower-case UUID + "." + extension.
bool is_temp_video_name(std::string_view name) {
  const std::size_t mark = name.rfind(kTempVideoMark);
  if (mark == std::string_view::npos || mark == 0) return false;
  const std::string_view rest = name.substr(mark + kTempVideoMark.size());
  if (rest.size() < 38 || rest[36] != '.' || rest.find('.', 37) != std::string_view::npos) return false;
  for (std::size_t i = 0; i < 36; ++i) {
    const char c = rest[i];
    const bool hyphen = i == 8 || i == 13 || i == 18 || i == 23;
    if (hyphen ? c != '-' : !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

}  // namespace

const ExtensionList& export_video_extensions() {
  static const ExtensionList list{"mp4", "mov", "mkv"};
  return list;
}

Status check_export_path(std::string_view path, const ExtensionList& allowed) {
  std::string_view trimmed = path;
  while (!trimmed.empty() && is_blank(trimmed.front())) trimmed.remove_prefix(1);
  while (!trimmed.empty() && is_blank(trimmed.back())) trimmed.remove_suffix(1);
  if (trimmed.empty()) return fail("Path cannot be empty");
  if (path.find('\0') != std::string_view::npos) return fail("Path contains invalid characters");
  const auto extension = extension_of(path);
  if (!extension) return fail("File must have a valid extension");
  const std::string lower = lower_ascii(utf8_lossy(*extension));
  bool listed = false;
  for (const std::string& e : allowed) listed = listed || e == lower;
  if (!listed) return fail("Invalid file extension '" + lower + "'. Allowed: " + quoted_list(allowed));
  if (path.front() != '/') return fail("Path must be an absolute local file path");
  return done();
}

Outcome<std::string> check_media_output(std::string_view path, const ExtensionList& allowed, const FileAccess& access) {
  if (Status ok = check_export_path(path, allowed); !ok) return fail(ok.error());
  auto canonical = confine_media_output(path, access);
  if (!canonical) return fail(canonical.error());
  const std::string checked = canonical->string();
  if (Status ok = check_not_capture_file(checked, access.recordings_root); !ok) return fail(ok.error());
  return checked;
}

Outcome<std::string> check_media_input(std::string_view path, const ExtensionList& allowed, const FileAccess& access) {
  if (Status ok = check_export_path(path, allowed); !ok) return fail(ok.error());
  auto canonical = confine_media_input(path, access);
  if (!canonical) return fail(canonical.error());
  // FFmpeg would wait for good on a FIFO under the name.
  if (Status regular = refuse_special_file(*canonical); !regular) {
    return fail("Failed to read " + std::string(path) + ": " + regular.error());
  }
  return canonical->string();
}

Outcome<std::string> check_media_input_file(std::string_view path, const ExtensionList& allowed,
                                            const FileAccess& access) {
  auto checked = check_media_input(path, allowed, access);
  if (!checked) return checked;
  if (!is_input_file(*checked)) return fail("Input file not found: " + std::string(path));
  return checked;
}

bool is_working_video(const fs::path& canonical, const fs::path& recordings_root) {
  const std::string name = canonical.filename().string();
  if (is_capture_file_name(name) || !is_temp_video_name(name)) return false;
  return capture_folder_of(canonical, recordings_root).has_value();
}

bool is_input_file(std::string_view path) {
  if (path.empty() || path.front() != '/' || path.find('\0') != std::string_view::npos) return false;
  std::error_code ec;
  return fs::is_regular_file(fs::path(std::string(path)), ec);
}

std::string partial_output_path(std::string_view output) {
  const fs::path path{std::string(output)};
  const fs::path name = path.filename();
  if (!name.stem().empty() && !name.extension().empty()) {
    const std::string extension = name.extension().string().substr(1);
    return utf8_lossy((path.parent_path() / (name.stem().string() + ".partial." + extension)).string());
  }
  return utf8_lossy(path.string()) + ".partial";
}

std::vector<std::string> index_first_args(std::string_view output) {
  std::string extension = fs::path{std::string(output)}.extension().string();
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (extension == ".mp4" || extension == ".mov") return {"-movflags", "+faststart"};
  return {};
}

fs::path temp_video_path(std::string_view output) {
  const fs::path path{std::string(output)};
  return path.parent_path() /
         (path.stem().string() + ".temp_video." + new_uuid_v4() + path.extension().string());
}

Status check_not_capture_file(std::string_view output, const fs::path& recordings_root) {
  const fs::path path{std::string(output)};
  const std::string name = path.filename().string();
  if (!is_capture_file_name(name)) return done();
  std::error_code ec;
  const fs::path folder = fs::weakly_canonical(path.parent_path(), ec);
  if (ec) return done();
  const fs::path root = fs::weakly_canonical(recordings_root, ec);
  const bool under_root = !ec && !root.empty() && is_within(folder, root) && folder != root;
  const bool capture_folder = fs::exists(folder / "recording.mp4", ec);
  if (under_root || capture_folder) {
    return fail("Output path is a file of a capture folder: " + name);
  }
  return done();
}

bool same_file(std::string_view a, std::string_view b) {
  struct stat sa {}, sb {};
  if (::stat(std::string(a).c_str(), &sa) != 0 || ::stat(std::string(b).c_str(), &sb) != 0) return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

Status check_distinct(std::string_view input, std::string_view output) {
  if (same_file(input, output)) return fail("Output file is the same file as the input: " + std::string(output));
  return done();
}

std::string new_uuid_v4() {
  thread_local boost::uuids::random_generator generator;
  return boost::uuids::to_string(generator());
}

}  // namespace vantelor
