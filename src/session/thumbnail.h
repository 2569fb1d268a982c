#pragma once
// The still of a capture, "thumbnail.jpg", 1280 pixels wide, taken by FFmpeg. One
// routine serves the end of a capture and the library's generate_thumbnail.
#include "base/outcome.h"

#include <filesystem>
#include <string>

namespace vantelor {

// FFmpeg names its image muxer from the output's suffix, so the temporary file
// keeps ".jpg" at the end.
inline constexpr const char* kThumbnailTempName = "thumbnail.tmp.jpg";

// One second in (the first frame for videos shorter than that), then the first
// frame when that fails or writes nothing. The frame goes to the temporary file and
// is renamed into place only when complete; on failure the temporary file is
// removed, so no half-written thumbnail ever counts as present. Answers the
// thumbnail's path; an existing thumbnail is kept.
Outcome<std::string> grab_thumbnail_frame(const std::filesystem::path& video, const std::filesystem::path& thumbnail,
                                          const std::string& ffmpeg);

// A still written to the temporary file and not yet renamed into place, so it can
// be taken while the capture's other files are still being written. Removed when
// dropped uncommitted.
class PendingThumbnail {
 public:
  PendingThumbnail(std::filesystem::path tmp, std::filesystem::path thumbnail)
      : tmp_(std::move(tmp)), thumbnail_(std::move(thumbnail)) {}
  PendingThumbnail(PendingThumbnail&& other) noexcept;
  PendingThumbnail& operator=(PendingThumbnail&&) = delete;
  ~PendingThumbnail();
  // Renames it into place (an existing thumbnail is kept); answers the path.
  Outcome<std::string> commit();

 private:
  std::filesystem::path tmp_;
  std::filesystem::path thumbnail_;
};

// grab_thumbnail_frame's attempts for a video whose length is already known.
Outcome<PendingThumbnail> take_thumbnail_frame(const std::filesystem::path& video,
                                               const std::filesystem::path& thumbnail, const std::string& ffmpeg,
                                               double duration_seconds);

void log_recording_thumbnail(const std::filesystem::path& folder, const Outcome<std::string>& made);

// The end of a capture: every problem is only logged.
void generate_recording_thumbnail(const std::filesystem::path& video, const std::filesystem::path& folder);

}  // namespace vantelor
