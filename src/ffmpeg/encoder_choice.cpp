#include "ffmpeg/encoder_choice.h"
#include "base/path_quote.h"

#include "ffmpeg/ffmpeg_path.h"
#include "base/logger.h"
#include "base/utf8.h"

namespace vantelor {

const std::vector<EncoderChoice>& recording_encoder_table() {
  static const std::vector<EncoderChoice> table{
      {"h264_nvenc", {"-c:v", "h264_nvenc", "-preset", "p1", "-tune", "ll", "-rc", "vbr", "-cq", "28"}},
      {"h264_qsv", {"-c:v", "h264_qsv", "-preset", "veryfast", "-global_quality", "28"}},
      {"h264_amf", {"-c:v", "h264_amf", "-quality", "speed", "-rc", "vbr_latency"}},
      // The probed x264 row comes before the software fallback, so a machine where
      // both encode gets the x264 settings. No B-frames: the recording may be piped
      // on as a raw H.264 stream.
      {"libx264", {"-c:v", "libx264", "-preset", "ultrafast", "-tune", "zerolatency", "-b:v", "5M"}},
      {"libopenh264", {"-c:v", "libopenh264", "-b:v", "5M", "-allow_skip_frames", "1"}},
  };
  return table;
}

bool check_encoder(const std::filesystem::path& ffmpeg, const std::string& encoder, std::chrono::milliseconds limit) {
  const ProbeResult r = run_probe(ffmpeg,
                                  {"-hide_banner", "-loglevel", "error", "-f", "lavfi", "-i",
                                   "testsrc=duration=0.1:size=64x64:rate=1", "-frames:v", "1", "-c:v", encoder, "-f",
                                   "null", "-"},
                                  probe_options(limit));
  if (!r.started()) {
    LOG_DEBUG("Encoder '{}' check error: {}", encoder, r.spawn_error);
    return false;
  }
  if (r.timed_out) {
    LOG_DEBUG("Encoder '{}' check failed: no answer within {} ms", encoder, limit.count());
    return false;
  }
  if (r.exit.success()) return true;
  std::string line(first_line(utf8_lossy(r.err)));
  if (line.empty()) line = "unknown error";
  LOG_DEBUG("Encoder '{}' check failed: {}", encoder, line);
  return false;
}

bool check_encoder(const std::string& encoder) { return check_encoder(find_ffmpeg_path(), encoder); }

Outcome<EncoderChoice> select_recording_encoder(const std::filesystem::path& ffmpeg, std::chrono::milliseconds limit) {
  std::string tried;
  for (const EncoderChoice& candidate : recording_encoder_table()) {
    if (check_encoder(ffmpeg, candidate.name, limit)) return candidate;
    tried += (tried.empty() ? "" : ", ") + candidate.name;
  }
  return fail("No working H.264 encoder in FFmpeg at " + quoted_path(ffmpeg) + " (tried " + tried + ")");
}

Outcome<EncoderChoice> select_recording_encoder() { return select_recording_encoder(find_ffmpeg_path()); }

}  // namespace vantelor
