#include "library/library_thumbnail.h"

#include "base/logger.h"
#include "base/utf8.h"
#include "session/capture_folder.h"

namespace vantelor {

namespace fs = std::filesystem;

Outcome<ThumbnailJob> prepare_thumbnail(const fs::path& root, const std::string& id, IdCheck check_id) {
  if (auto valid = check_id(id); !valid) return fail(valid.error());
  LOG_INFO("Generating thumbnail for recording: {}", id);
  // FFmpeg is handed the video by name, and writes the still into the folder.
  auto held = CaptureFolder::open(root, id);
  if (!held) return fail(held.error());
  auto checked = held->regular_file("recording.mp4");
  if (!checked) return fail(checked.error());
  auto folder = std::make_shared<CaptureFolder>(std::move(*held));
  ThumbnailJob job{folder, *checked, folder->file("thumbnail.jpg"), std::nullopt};
  std::error_code ec;
  if (fs::exists(job.thumbnail, ec)) {
    job.existing = utf8_lossy(folder->shown_path(job.thumbnail).string());
    return job;
  }
  const std::string video = job.video.string();
  const std::string thumbnail = job.thumbnail.string();
  if (utf8_lossy(video) != video) return fail("Invalid video path encoding");
  if (utf8_lossy(thumbnail) != thumbnail) return fail("Invalid thumbnail path encoding");
  return job;
}

}  // namespace vantelor
