#include "edits/silence_detect.h"

#include "base/number_text.h"
#include "base/text_trim.h"
#include "base/utf8.h"
#include "edits/edit_log.h"
#include "edits/edit_tools.h"
#include "process/tool_process.h"

#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

namespace vantelor {

namespace {

std::optional<double> read_number(std::string_view text) {
  const std::string s(trim_ascii_space(text));
  if (s.empty()) return std::nullopt;
  char* end = nullptr;
  const double v = std::strtod(s.c_str(), &end);
  if (end != s.c_str() + s.size()) return std::nullopt;
  return v;
}

// The text after the first `key`, up to a second one.
std::string_view value_after(std::string_view line, std::string_view key) {
  std::string_view rest = line.substr(line.find(key) + key.size());
  if (auto again = rest.find(key); again != std::string_view::npos) rest = rest.substr(0, again);
  return rest;
}

// The last lines of FFmpeg's error output, enough to say what went wrong.
std::string error_tail(const std::string& err) {
  std::size_t pos = err.size();
  for (int lines = 0; lines < 6 && pos > 0; ++lines) {
    const auto nl = err.rfind('\n', pos - 1);
    if (nl == std::string::npos) return std::string(trim_ascii_space(err));
    pos = nl;
  }
  return std::string(trim_ascii_space(std::string_view(err).substr(pos)));
}

}  // namespace

Outcome<std::string> silencedetect_filter(double min_seconds, double noise_db) {
  const auto n = shortest_decimal(noise_db);
  const auto d = shortest_decimal(min_seconds);
  if (!n || !d || !(min_seconds >= 0)) return fail("Invalid silence threshold");
  return "silencedetect=noise=" + *n + "dB:d=" + *d;
}

std::vector<SilencePeriod> parse_silence_report(std::string_view ffmpeg_stderr, double min_seconds) {
  std::vector<SilencePeriod> periods;
  double start = 0;
  bool open = false;
  while (!ffmpeg_stderr.empty()) {
    const auto nl = ffmpeg_stderr.find('\n');
    std::string_view line = ffmpeg_stderr.substr(0, nl);
    ffmpeg_stderr = nl == std::string_view::npos ? std::string_view{} : ffmpeg_stderr.substr(nl + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.find("silence_start:") != std::string_view::npos) {
      if (auto v = read_number(value_after(line, "silence_start:"))) {
        start = *v;
        open = true;
      }
    } else if (line.find("silence_end:") != std::string_view::npos) {
      std::string_view value = value_after(line, "silence_end:");
      value = value.substr(0, value.find('|'));
      const auto end = read_number(value);
      if (!end) continue;
      if (open) {
        const double length = *end - start;
        periods.push_back({start, *end, length > 2 * min_seconds ? 0.1f : 0.3f});
      }
      open = false;
    }
  }
  return periods;
}

Outcome<std::vector<SilencePeriod>> detect_silence(const std::filesystem::path& ffmpeg,
                                                   const std::filesystem::path& audio, double min_seconds,
                                                   double noise_db) {
  TRIMMING_LOG_INFO("Analyzing video for silence periods (threshold: {}s, {}dB)", plain_number(min_seconds),
                    plain_number(noise_db));
  const auto filter = silencedetect_filter(min_seconds, noise_db);
  if (!filter) return fail(filter.error());
  const ToolResult r =
      run_tool(ffmpeg.string(), {"-i", audio.string(), "-af", *filter, "-f", "null", "-"}, kEditRunLimit);
  if (!r.started) return fail("Failed to run FFmpeg silence detection");
  const std::string err = utf8_lossy(r.err);
  if (!r.success()) {
    return fail("FFmpeg silence detection failed with status: " + r.status_text + ": " + error_tail(err));
  }
  auto periods = parse_silence_report(err, min_seconds);
  TRIMMING_LOG_INFO("Detected {} silence periods", periods.size());
  return periods;
}

}  // namespace vantelor
