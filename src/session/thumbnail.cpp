#include "session/thumbnail.h"

#include "base/logger.h"
#include "ffmpeg/ffmpeg_path.h"
#include "ffmpeg/ffprobe.h"
#include "ffmpeg/output_check.h"
#include "base/os_error.h"
#include "base/utf8.h"
#include "process/child_process.h"
#include "process/tool_process.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <utility>

namespace vantelor {

namespace fs = std::filesystem;

namespace {

constexpr std::chrono::milliseconds kGrabLimit{120000};

// ffprobe from beside the FFmpeg in use; a missing or failing one gives 0.
double probe_duration(const fs::path& video, const std::string& ffmpeg) {
  const auto ffprobe = ffprobe_beside(ffmpeg);
  if (!ffprobe) return 0.0;
  return probe_media_duration(*ffprobe, video).value_or(0.0);
}

std::vector<std::string> grab_args(const std::string& seek, const fs::path& video, const fs::path& out) {
  std::vector<std::string> args;
  if (!seek.empty()) args = {"-ss", seek};
  args.insert(args.end(), {"-i", video.string(), "-vframes", "1", "-vf", "scale=1280:-1", "-y", out.string()});
  return args;
}

// FFmpeg 5.1 exits 0 and writes nothing when the seek lands at or past the last
// frame, and exits 0 after a refused write too, so success is the file and what
// FFmpeg said, not the exit status.
bool attempt_wrote_frame(const ProbeResult& run, const fs::path& tmp) {
  return run.started() && !run.timed_out && run.exit.success() && check_ffmpeg_output(tmp, utf8_lossy(run.err));
}

Outcome<std::string> commit(const fs::path& tmp, const fs::path& thumbnail) {
  if (::renameat2(AT_FDCWD, tmp.c_str(), AT_FDCWD, thumbnail.c_str(), RENAME_NOREPLACE) != 0) {
    const int error = errno;
    ::unlink(tmp.c_str());
    // Another writer got there first; its thumbnail stands.
    if (error == EEXIST) return utf8_lossy(thumbnail.string());
    return fail("Failed to generate thumbnail: " + os_error_text(error));
  }
  return utf8_lossy(thumbnail.string());
}

}  // namespace

PendingThumbnail::PendingThumbnail(PendingThumbnail&& other) noexcept
    : tmp_(std::exchange(other.tmp_, {})), thumbnail_(std::move(other.thumbnail_)) {}

PendingThumbnail::~PendingThumbnail() {
  if (!tmp_.empty()) ::unlink(tmp_.c_str());
}

Outcome<std::string> PendingThumbnail::commit() {
  const fs::path tmp = std::exchange(tmp_, {});
  return vantelor::commit(tmp, thumbnail_);
}

Outcome<PendingThumbnail> take_thumbnail_frame(const fs::path& video, const fs::path& thumbnail,
                                               const std::string& ffmpeg, double duration) {
  const fs::path tmp = thumbnail.parent_path() / kThumbnailTempName;
  const std::string seek = duration >= 1.0 ? "1.0" : "0.0";
  LOG_INFO("Video duration: {}s, using seek time: {}s", duration, seek);

  const ProbeResult first = run_probe(ffmpeg, grab_args(seek, video, tmp), private_probe_options(kGrabLimit));
  if (!first.started()) {
    ::unlink(tmp.c_str());
    return fail("Failed to run FFmpeg: " + first.spawn_error);
  }
  if (attempt_wrote_frame(first, tmp)) return PendingThumbnail(tmp, thumbnail);

  LOG_WARN("FFmpeg failed with seek, trying first frame fallback");
  const ProbeResult second = run_probe(ffmpeg, grab_args("", video, tmp), private_probe_options(kGrabLimit));
  if (!second.started()) {
    ::unlink(tmp.c_str());
    return fail("Failed to run FFmpeg (fallback): " + second.spawn_error);
  }
  if (attempt_wrote_frame(second, tmp)) return PendingThumbnail(tmp, thumbnail);

  std::string output = utf8_lossy(second.err);
  // Exited 0 yet wrote no still: what the output check found is the cause.
  if (!second.timed_out && second.exit.success()) {
    if (auto written = check_ffmpeg_output(tmp, output); !written) output = written.error();
  }
  ::unlink(tmp.c_str());
  LOG_ERROR("FFmpeg thumbnail generation failed: {}", output);
  return fail("Failed to generate thumbnail: " + output);
}

Outcome<std::string> grab_thumbnail_frame(const fs::path& video, const fs::path& thumbnail, const std::string& ffmpeg) {
  Outcome<PendingThumbnail> taken = take_thumbnail_frame(video, thumbnail, ffmpeg, probe_duration(video, ffmpeg));
  if (!taken) return fail(taken.error());
  return taken->commit();
}

void log_recording_thumbnail(const fs::path& folder, const Outcome<std::string>& made) {
  if (made) {
    LOG_INFO("Thumbnail generated: {}", *made);
  } else {
    LOG_ERROR("Thumbnail for {} not made: {}", folder.string(), made.error());
  }
}

void generate_recording_thumbnail(const fs::path& video, const fs::path& folder) {
  log_recording_thumbnail(folder, grab_thumbnail_frame(video, folder / "thumbnail.jpg", find_ffmpeg_path().string()));
}

}  // namespace vantelor
