#include "files/editor_video_path.h"

#include <string>
#include <system_error>

namespace vantelor {

namespace fs = std::filesystem;

namespace {

// The folder may be gone by now (a capture deleted while its card was clicked);
// weakly_canonical still folds links and ".." of the part that exists.
fs::path resolved(const fs::path& p) {
  std::error_code ec;
  fs::path out = fs::weakly_canonical(p, ec);
  return ec ? p.lexically_normal() : out;
}

}  // namespace

Status check_editor_video_path(std::string_view video_path, std::string_view recording_id,
                               const fs::path& recordings_root) {
  const std::string text(video_path);
  const auto cut = text.find_last_of("/\\");
  // The id names one folder: it must not climb out of the root or into a sub-folder.
  const bool one_name = !recording_id.empty() && recording_id != "." && recording_id != ".." &&
                        recording_id.find_first_of("/\\") == std::string_view::npos;
  if (cut == std::string::npos || !one_name) return fail("Video is not in the recording's folder");
  const fs::path folder = resolved(fs::path(text.substr(0, cut)));
  const fs::path expected = resolved(recordings_root / fs::path(std::string(recording_id)));
  if (folder != expected) return fail("Video is not in the recording's folder");
  return done();
}

}  // namespace vantelor
