#include "export/gif/ffmpeg_step.h"

#include "export/export_child.h"
#include "export/ffmpeg_line_ring.h"
#include "ffmpeg/output_check.h"
#include "process/child_process.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace vantelor {
namespace {

std::optional<double> read_decimal(std::string_view text) {
  double value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// "time=00:01:30.50 bitrate=..." -> 90.5; nothing for "time=N/A" or a short field.
std::optional<double> time_field_seconds(std::string_view line) {
  const std::size_t at = line.find("time=");
  if (at == std::string_view::npos) return std::nullopt;
  std::string_view field = line.substr(at + 5);
  field = field.substr(0, field.find_first_of(" \t\r\n"));
  double parts[3];
  for (int i = 0; i < 3; ++i) {
    const std::size_t colon = field.find(':');
    if (i < 2 && colon == std::string_view::npos) return std::nullopt;
    const auto value = read_decimal(field.substr(0, colon));
    if (!value) return std::nullopt;
    parts[i] = *value;
    field = colon == std::string_view::npos ? std::string_view() : field.substr(colon + 1);
  }
  const double seconds = parts[0] * 3600 + parts[1] * 60 + parts[2];
  if (!std::isfinite(seconds) || seconds < 0) return std::nullopt;
  return seconds;
}

}  // namespace

std::optional<float> step_fraction(std::string_view line, std::uint32_t frames, double duration) {
  std::optional<double> fraction;
  if (duration > 0) {
    if (auto seconds = time_field_seconds(line)) fraction = *seconds / duration;
  }
  if (!fraction && frames > 0) {
    if (auto parsed = parse_ffmpeg_progress(line)) fraction = static_cast<double>(parsed->frame) / frames;
  }
  if (!fraction) return std::nullopt;
  return static_cast<float>(std::clamp(*fraction, 0.0, 1.0));
}

Status run_ffmpeg_step(const FfmpegStep& step, const std::function<bool()>& stop,
                       const StepProgressCallback& on_progress) {
  ChildSpec launch;
  launch.program = step.ffmpeg;
  launch.args = step.args;
  launch.stdin_mode = StdinMode::Null;
  launch.capture_stdout = false;
  auto started = ChildProcess::spawn(launch);
  if (!started) return fail("Failed to spawn FFmpeg for " + step.name + ": " + started.error());
  ChildProcess& child = *started;
  std::optional<StderrCollector> collector;
  if (auto c = spawn_stderr_collector(child.take_stderr())) collector.emplace(std::move(*c));

  // Statistics lines become progress; the others are what FFmpeg says when it fails.
  FfmpegLineRing said;
  // Kept apart from the ring, which a chatty run could empty of it.
  std::string write_error;
  const auto take_lines = [&](bool report) {
    if (!collector) return;
    while (auto line = collector->channel().try_recv()) {
      if (!is_stats_line(*line)) {
        if (write_error.empty()) write_error = ffmpeg_write_error(*line);
        said.keep(std::move(*line));
        continue;
      }
      if (!report || !on_progress) continue;
      if (auto fraction = step_fraction(*line, step.frames, step.duration)) {
        on_progress(*fraction, parse_ffmpeg_progress(*line));
      }
    }
  };

  for (;;) {
    if (stop && stop()) {
      child.kill();
      child.wait();
      if (collector) collector->join();
      return fail("FFmpeg " + step.name + " stopped");
    }
    if (auto exit = child.wait_for(std::chrono::milliseconds(0))) {
      if (collector) collector->join();  // it ends at the end of the stream
      take_lines(false);
      const std::string failed = "FFmpeg " + step.name + " failed (" + exit->text(ExitTextForm::CodeOption) + "): ";
      if (!exit->success()) return fail(failed + ffmpeg_failure_cause(said.text(), exit->text(ExitTextForm::Code)));
      if (step.output.empty()) return done();
      if (Status made = check_ffmpeg_output(step.output, write_error); !made) return fail(failed + made.error());
      return done();
    }
    take_lines(true);
    // Wakes early when FFmpeg ends, so a short step isn't rounded up to the poll.
    (void)child.wait_for(kStepPollInterval);
  }
}

}  // namespace vantelor
