#include "library/ffmpeg_duration.h"

#include "base/utf8.h"
#include "process/child_process.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace vantelor {

namespace {

std::string_view trim(std::string_view text) {
  const auto is_space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
  while (!text.empty() && is_space(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_space(text.back())) text.remove_suffix(1);
  return text;
}

// A part that is not a number counts as 0, so "01:xx:05.00" still reads 3605.
double parse_part(std::string_view part) {
  const std::string text(trim(part));
  if (text.empty()) return 0.0;
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  if (end != text.c_str() + text.size()) return 0.0;
  return value;
}

std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t at = text.find(separator, start);
    if (at == std::string_view::npos) {
      parts.push_back(text.substr(start));
      return parts;
    }
    parts.push_back(text.substr(start, at - start));
    start = at + 1;
  }
}

}  // namespace

double parse_ffmpeg_duration(std::string_view error_output) {
  constexpr std::string_view kLabel = "Duration:";
  for (std::string_view line : split(error_output, '\n')) {
    line = trim(line);
    if (line.size() < kLabel.size() || line.substr(0, kLabel.size()) != kLabel) continue;
    std::string_view value = line.substr(kLabel.size());
    value = trim(value.substr(0, value.find(',')));
    const auto parts = split(value, ':');
    if (parts.size() != 3) continue;
    return parse_part(parts[0]) * 3600 + parse_part(parts[1]) * 60 + parse_part(parts[2]);
  }
  return 0.0;
}

Outcome<double> read_ffmpeg_duration(const std::filesystem::path& video, const std::string& ffmpeg,
                                     std::chrono::milliseconds limit) {
  const std::string path = video.string();
  if (utf8_lossy(path) != path) return fail("Invalid path encoding");
  const ProbeResult run = run_probe(ffmpeg, {"-i", path}, probe_options(limit));
  if (!run.started()) return fail("Failed to run ffmpeg: " + run.spawn_error);
  if (run.timed_out) return fail("Failed to run ffmpeg: timed out");
  return parse_ffmpeg_duration(utf8_lossy(run.err));
}

}  // namespace vantelor
