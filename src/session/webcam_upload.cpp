#include "session/webcam_upload.h"

#include "ffmpeg/output_check.h"
#include "ffmpeg/ffprobe.h"
#include "ffmpeg/ffmpeg_path.h"

#include "metadata/track_sync.h"
#include "base/atomic_file.h"
#include "process/tool_process.h"
#include "base/path_quote.h"
#include "base/logger.h"
#include "base/read_limits.h"
#include "base/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace vantelor {

Outcome<std::string> read_required_header(const std::map<std::string, std::string>& headers, const std::string& name) {
  auto it = headers.find(name);
  if (it == headers.end()) return fail("Missing " + name + " header");
  for (unsigned char c : it->second) {
    if (c != '\t' && (c < 0x20 || c > 0x7E)) {
      return fail("Invalid " + name + " header: failed to convert header to a str");
    }
  }
  return it->second;
}

Outcome<std::uint64_t> parse_chunk_offset(const std::string& text) {
  auto refuse = [](const char* why) { return fail(std::string("Invalid x-chunk-offset header: ") + why); };
  std::size_t i = 0;
  if (!text.empty() && text[0] == '+') i = 1;
  if (i == text.size()) {
    return refuse(text.empty() ? "cannot parse integer from empty string" : "invalid digit found in string");
  }
  std::uint64_t value = 0;
  bool overflow = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c < '0' || c > '9') return refuse("invalid digit found in string");
    const std::uint64_t digit = static_cast<std::uint64_t>(c - '0');
    if (value > (UINT64_MAX - digit) / 10) overflow = true;
    value = value * 10 + digit;
  }
  if (overflow) return refuse("number too large to fit in target type");
  return value;
}

Outcome<std::uint64_t> append_webcam_chunk_blocking(const std::filesystem::path& upload, std::uint64_t offset,
                                                    const std::string& bytes, std::uint64_t max_bytes) {
  // What arrived stays on every failure: the page may send a slice again, and a
  // refusal names the size the upload continues from.
  const int flags = offset == 0 ? (O_WRONLY | O_CREAT | O_TRUNC) : O_WRONLY;
  auto fd = open_regular_file(upload, flags, 0644);
  if (!fd) return fail("Failed to open webcam upload " + quoted_path(upload.string()) + ": " + fd.error());
  struct stat st {};
  if (::fstat(fd->get(), &st) != 0) return fail("Failed to read webcam upload size: " + errno_text(errno));
  const auto size = static_cast<std::uint64_t>(st.st_size);
  if (offset != size) {
    return fail("Webcam chunk at byte " + std::to_string(offset) + " does not continue the upload, which has " +
                std::to_string(size) + " bytes");
  }
  if (bytes.size() > max_bytes || offset > max_bytes - bytes.size()) {
    return fail("Webcam upload is larger than the limit of " + std::to_string(max_bytes) + " bytes");
  }
  // A slice that reached the file only in part is cut off again, so that sending
  // it once more continues the upload where it stood.
  auto write_failed = [&](int err) {
    (void)::ftruncate(fd->get(), static_cast<off_t>(offset));
    return fail("Failed to write webcam chunk: " + errno_text(err));
  };
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::pwrite(fd->get(), bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return write_failed(n < 0 ? errno : EIO);
    done += static_cast<std::size_t>(n);
  }
  if (::close(fd->release()) != 0) return fail("Failed to write webcam chunk: " + errno_text(errno));
  return offset + bytes.size();
}

Outcome<std::filesystem::path> finish_webcam_upload(const std::filesystem::path& folder, std::uint64_t total_bytes,
                                                    const std::string& temp_name) {
  const std::filesystem::path upload = folder / "webcam_upload.part";
  struct stat st {};
  if (::stat(upload.c_str(), &st) != 0) {
    return fail("Webcam upload not found at " + quoted_path(upload.string()) + ": " + errno_text(errno));
  }
  const auto size = static_cast<std::uint64_t>(st.st_size);
  if (size != total_bytes) {
    // Kept, so the slices that are missing can still be sent.
    return fail("Webcam upload is incomplete: " + std::to_string(size) + " of " +
                                         std::to_string(total_bytes) + " bytes arrived");
  }
  const std::filesystem::path temp = folder / temp_name;
  if (::rename(upload.c_str(), temp.c_str()) != 0) {
    return fail("Failed to move webcam upload into place: " + errno_text(errno));
  }
  return temp;
}

void update_webcam_track_sync(const std::filesystem::path& folder, std::optional<std::int64_t> offset_ms,
                              std::optional<std::uint64_t> duration_ms) {
  const std::filesystem::path path = folder / "track_sync.json";
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) {
    LOG_WARN("[WEBCAM_BLOB] track_sync.json not found at {}, skipping sync update", quoted_path(path.string()));
    return;
  }
  auto text = read_regular_file(path, kSmallRecordFileLimit);
  if (!text) {
    LOG_ERROR("[WEBCAM_BLOB] Failed to read track_sync.json: {}", text.error());
    return;
  }
  auto parsed = track_sync_from_json(*text);
  if (!parsed) {
    LOG_ERROR("[WEBCAM_BLOB] Failed to parse track_sync.json: {}", parsed.error());
    return;
  }
  TrackSyncMetadata sync = *parsed;
  sync.webcam_start_offset_ms = offset_ms;
  sync.webcam_duration_ms = duration_ms;
  LOG_INFO("[WEBCAM_BLOB] Updating track_sync.json: webcam_offset={}ms, webcam_duration={}ms",
           offset_ms ? std::to_string(*offset_ms) : "None", duration_ms ? std::to_string(*duration_ms) : "None");
  if (auto written = write_track_sync_file(path, sync); !written) {
    LOG_ERROR("[WEBCAM_BLOB] Failed to update track_sync.json: {}", written.error());
  }
}

Outcome<std::string> save_webcam_video(const std::filesystem::path& folder, const std::string& mime_type,
                                       std::uint64_t total_bytes, std::optional<std::int64_t> webcam_start_offset_ms) {
  const bool is_webm = mime_type.find("webm") != std::string::npos;
  const std::string extension = is_webm ? "webm" : "mp4";
  auto finished = finish_webcam_upload(folder, total_bytes, "webcam_temp." + extension);
  if (!finished) return fail(finished.error());
  const std::filesystem::path temp = *finished;
  const std::filesystem::path final_path = folder / "webcam.mp4";
  std::filesystem::path converting = final_path;
  converting += ".tmp";
  LOG_INFO("[WEBCAM_BLOB] {} bytes assembled in temp file {} (is_webm: {})", total_bytes,
           quoted_path(temp.string()), is_webm);
  LOG_INFO("[WEBCAM_BLOB] Processing with ffmpeg for faststart optimization (re-encode: {})...", is_webm);

  // The conversion writes a temporary name, so "webcam.mp4" is either absent or
  // complete; the muxer is named because the extension no longer says it.
  std::vector<std::string> args = {"-y", "-i", temp.string()};
  if (is_webm) {
    args.insert(args.end(), {"-c:v", "libx264", "-preset", "fast", "-crf", "23", "-c:a", "aac", "-b:a", "128k"});
  } else {
    args.insert(args.end(), {"-c", "copy"});
  }
  args.insert(args.end(), {"-movflags", "+faststart", "-f", "mp4", converting.string()});
  const ToolResult run = run_tool(find_ffmpeg_path().string(), args);

  auto keep_original = [&] {
    // The upload is the only copy of the webcam video: keep it where a user can find it.
    const std::filesystem::path kept = folder / ("webcam_original." + extension);
    ::unlink(converting.c_str());
    if (::rename(temp.c_str(), kept.c_str()) == 0) {
      LOG_WARN("[WEBCAM_BLOB] Kept the uploaded webcam video as {}", quoted_path(kept.string()));
    }
  };
  if (!run.started) {
    LOG_ERROR("[WEBCAM_BLOB] Failed to run ffmpeg: {}", run.start_error);
    keep_original();
    return fail("Failed to run ffmpeg: " + run.start_error);
  }
  if (run.exit_code != 0) {
    LOG_ERROR("[WEBCAM_BLOB] FFmpeg failed: {}", run.err);
    keep_original();
    return fail("FFmpeg faststart processing failed: " + run.err);
  }
  // FFmpeg may refuse a write (a full disk) and exit 0 all the same.
  if (auto written = check_ffmpeg_output(converting, run.err); !written) {
    LOG_ERROR("[WEBCAM_BLOB] FFmpeg failed: {}", written.error());
    keep_original();
    return fail("FFmpeg faststart processing failed: " + written.error());
  }
  if (::rename(converting.c_str(), final_path.c_str()) != 0) {
    const std::string cause = errno_text(errno);
    keep_original();
    return fail("Failed to move webcam video into place: " + cause);
  }
  ::unlink(temp.c_str());
  LOG_INFO("[WEBCAM_BLOB] Webcam saved with faststart optimization to {}", final_path.string());

  std::optional<std::uint64_t> duration;
  if (auto seconds = probe_media_duration(final_path)) duration = duration_ms_from_seconds(*seconds);
  update_webcam_track_sync(folder, webcam_start_offset_ms, duration);
  return final_path.string();
}

}  // namespace vantelor
