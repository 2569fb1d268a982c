#include "ffmpeg/audio_probes.h"
#include "ffmpeg/duration_line.h"
#include "base/path_quote.h"
#include "base/regular_file.h"

#include "ffmpeg/ffmpeg_path.h"
#include "base/logger.h"
#include "base/utf8.h"

#include <sys/stat.h>

#include <regex>
#include <vector>

namespace vantelor {
namespace fs = std::filesystem;

namespace {

std::vector<std::string_view> split_lines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t lf = text.find('\n');
    std::string_view line = text.substr(0, lf);
    if (!line.empty() && line.back() == '\r' && lf != std::string_view::npos) line.remove_suffix(1);
    lines.push_back(line);
    if (lf == std::string_view::npos) break;
    text.remove_prefix(lf + 1);
  }
  return lines;
}

bool exists_as_regular_file(const fs::path& path) {
  struct stat st{};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Whether `inner` is `outer` or lies below it, both already canonical.
bool lies_under(const fs::path& inner, const fs::path& outer) {
  auto i = inner.begin();
  for (auto o = outer.begin(); o != outer.end(); ++o, ++i) {
    if (i == inner.end() || *i != *o) return false;
  }
  return true;
}

std::vector<std::string> input_args(const fs::path& file) {
  // "file:" keeps a name like "concat:x" or "-y" a plain local file.
  return {"-hide_banner", "-i", "file:" + utf8_lossy(file.string())};
}

}  // namespace

bool output_has_audio_stream(std::string_view text) {
  // "  Stream #0:1[0x2](und): Audio: aac (LC) ..." as FFmpeg writes it.
  static const std::regex stream_line(R"(^\s*Stream #\d+:\d+(\[0x[0-9a-fA-F]+\])?(\([^)]*\))?: Audio: )");
  for (std::string_view line : split_lines(text)) {
    if (std::regex_search(std::string(line), stream_line)) return true;
  }
  return false;
}

Outcome<double> parse_duration_output(std::string_view text) {
  if (auto seconds = duration_in_ffmpeg_output(text, UnreadablePart::RefusesLine)) return *seconds;
  return fail("Could not parse audio duration");
}

bool probe_has_audio_stream(const fs::path& file, std::chrono::milliseconds limit) {
  if (!refuse_special_file(file)) return false;
  const ProbeResult r = run_probe(find_ffmpeg_path(), input_args(file), probe_options(limit));
  if (!r.started()) return false;
  return output_has_audio_stream(utf8_lossy(r.err));
}

Outcome<double> probe_audio_duration(const fs::path& file, std::chrono::milliseconds limit) {
  if (Status regular = refuse_special_file(file); !regular) return fail("Failed to probe video: " + regular.error());
  std::vector<std::string> args = input_args(file);
  args.insert(args.end(), {"-f", "null", "-"});
  const ProbeResult r = run_probe(find_ffmpeg_path(), args, probe_options(limit));
  if (!r.started()) return fail("Failed to probe video: " + r.spawn_error);
  // The "Duration:" line comes as soon as the input is open, so a run cut off by
  // the limit (a long file still decoding) has usually printed it already.
  return parse_duration_output(utf8_lossy(r.err));
}

bool has_recording_audio(const fs::path& folder, const fs::path& recordings_root) {
  std::error_code ec;
  const fs::path canonical = fs::canonical(folder, ec);
  if (ec) return false;
  const fs::path root = fs::canonical(recordings_root, ec);
  if (ec || !lies_under(canonical, root)) {
    LOG_WARN("Refusing to probe audio outside the recordings folder: {}", quoted_path(folder));
    return false;
  }
  const fs::path wav = canonical / "audio.wav";
  if (exists_as_regular_file(wav)) {
    LOG_INFO("Found separate audio file: {}", utf8_lossy((folder / "audio.wav").string()));
    return true;
  }
  const fs::path video = canonical / "recording.mp4";
  if (exists_as_regular_file(video)) return probe_has_audio_stream(video);
  return false;
}

}  // namespace vantelor
