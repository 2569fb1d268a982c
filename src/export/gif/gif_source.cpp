#include "export/gif/gif_source.h"

#include "files/path_check.h"
#include "export/export_paths.h"
#include "ffmpeg/ffmpeg_job.h"

#include <string>

namespace vantelor {

bool is_gif_source_name(std::string_view path) {
  const std::size_t slash = path.find_last_of('/');
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  return name == kGifSourceName;
}

Status check_in_recordings(std::string_view path, const std::filesystem::path& recordings_root) {
  std::error_code ec;
  const std::filesystem::path canonical = std::filesystem::weakly_canonical(std::filesystem::path(path), ec);
  if (ec || recordings_root.empty()) return fail(kAccessDenied);
  const std::filesystem::path root = std::filesystem::weakly_canonical(recordings_root, ec);
  if (ec || !is_within(canonical, root) || canonical == root) return fail(kAccessDenied);
  return done();
}

Status cleanup_gif_source(std::string_view input_path, const std::filesystem::path& recordings_root) {
  if (Status ok = check_export_path(input_path, video_extensions()); !ok) return ok;
  if (!is_gif_source_name(input_path)) {
    return fail(std::string("cleanup_gif_source only removes '") + kGifSourceName + "'");
  }
  if (Status ok = check_in_recordings(input_path, recordings_root); !ok) return ok;
  std::error_code ignored;
  std::filesystem::remove(std::filesystem::path(input_path), ignored);
  return done();
}

}  // namespace vantelor
