#include "library/ffmpeg_duration.h"

#include "base/regular_file.h"
#include "base/utf8.h"
#include "ffmpeg/duration_line.h"
#include "process/child_process.h"

#include <string>

namespace vantelor {

Outcome<double> read_ffmpeg_duration(const std::filesystem::path& video, const std::string& ffmpeg,
                                     std::chrono::milliseconds limit) {
  const std::string path = video.string();
  if (utf8_lossy(path) != path) return fail("Invalid path encoding");
  if (Status regular = refuse_special_file(video); !regular) return fail("Failed to read " + path + ": " + regular.error());
  const ProbeResult run = run_probe(ffmpeg, {"-i", path}, probe_options(limit));
  if (!run.started()) return fail("Failed to run ffmpeg: " + run.spawn_error);
  if (run.timed_out) return fail("Failed to run ffmpeg: timed out");
  return duration_in_ffmpeg_output(utf8_lossy(run.err)).value_or(0.0);
}

}  // namespace vantelor
