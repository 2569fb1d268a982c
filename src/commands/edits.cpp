// The FFmpeg edit commands: each opens the capture (id checked, "recording.mp4"
// present, no other edit of it running), then hands the work to edits/.
#include "app/app.h"
#include "app/app_state.h"
#include "base/number_text.h"
#include "base/utf8.h"
#include "commands/commands.h"
#include "config/recording_id.h"
#include "commands/records.h"
#include "edits/capture_audio.h"
#include "edits/capture_lock.h"
#include "edits/edit_log.h"
#include "edits/edit_tools.h"
#include "edits/silence_compression.h"
#include "edits/silence_detect.h"
#include "edits/speed_render.h"
#include "edits/trim_split.h"
#include "edits/video_probes.h"
#include "edits/zoom_render.h"
#include "session/capture_folder.h"

namespace vantelor {

namespace {

struct OpenCapture {
  CaptureFolder held;
  std::filesystem::path folder;  // held.path(): every file of the edit goes through it
  std::filesystem::path video;
  CaptureEditLock lock;
  EditTools tools;
};

std::string path_text(const std::filesystem::path& p) { return utf8_lossy(p.string()); }

// The preamble every edit command runs before it reads or writes anything.
Outcome<OpenCapture> open_capture(CommandCall& call, const std::string& id) {
  if (auto valid = validate_recording_id(id); !valid) return fail(valid.error());
  // Every edit writes its result into the folder: one that is a link would take
  // it out of the recordings root.
  auto held = CaptureFolder::open(call.app().state.recordings_root, id);
  if (!held) return fail(held.error());
  auto video = held->regular_file("recording.mp4");
  if (!video) return fail(video.error());
  auto lock = CaptureEditLock::try_acquire(held->shown());
  if (!lock) return fail("Another edit is running for recording: " + id);
  auto tools = find_edit_tools();
  if (!tools) return fail(tools.error());
  const auto folder = held->path();
  return OpenCapture{std::move(*held), folder, *video, std::move(*lock), std::move(*tools)};
}

// A result is answered by the path the user knows, and only while the folder is
// still the one that was checked: one moved or swapped meanwhile fails the edit.
CommandAnswer path_answer(const OpenCapture& capture, const std::filesystem::path& output) {
  if (auto here = capture.held.still_in_place(); !here) return CommandAnswer::error(here.error());
  return CommandAnswer::ok(path_text(capture.held.shown_path(output)));
}

CommandAnswer edit_answer(const OpenCapture& capture, const Status& s, const std::filesystem::path& output) {
  if (!s) return CommandAnswer::error(s.error());
  return path_answer(capture, output);
}

CommandAnswer trim_video(CommandCall& call) {
  const auto id = call.arg<std::string>("recordingId");
  const auto start = call.arg<double>("startTime");
  const auto end = call.arg<double>("endTime");
  EDITOR_LOG_INFO("Trimming recording {} from {}s to {}s", id, plain_number(start), plain_number(end));
  auto capture = open_capture(call, id);
  if (!capture) return CommandAnswer::error(capture.error());
  const double length = end - start;
  if (!(length > 0)) return CommandAnswer::error("Invalid trim range");
  const auto output = trim_copy(capture->tools, capture->folder, capture->video, start, length);
  if (!output) return CommandAnswer::error(output.error());
  return path_answer(*capture, *output);
}

CommandAnswer split_video(CommandCall& call) {
  const auto id = call.arg<std::string>("recordingId");
  const auto points = call.arg<std::vector<double>>("splitPoints");
  EDITOR_LOG_INFO("Splitting recording {} at {} points", id, points.size());
  auto capture = open_capture(call, id);
  if (!capture) return CommandAnswer::error(capture.error());
  const auto duration = probe_video_duration(capture->video);
  if (!duration) return CommandAnswer::error(duration.error());
  const auto written = split_copy(capture->tools, capture->folder, capture->video, split_pieces(points, *duration));
  if (!written) return CommandAnswer::error(written.error());
  if (auto here = capture->held.still_in_place(); !here) return CommandAnswer::error(here.error());
  Json paths = Json::array();
  for (const auto& p : *written) paths.push_back(path_text(capture->held.shown_path(p)));
  return CommandAnswer::ok(std::move(paths));
}

CommandAnswer apply_zoom(CommandCall& call) {
  const auto id = call.arg<std::string>("recordingId");
  const auto regions = call.arg<std::vector<ZoomRegion>>("zoomRegions");
  EDITOR_LOG_INFO("Applying {} zoom regions to recording: {}", regions.size(), id);
  auto capture = open_capture(call, id);
  if (!capture) return CommandAnswer::error(capture.error());
  if (regions.empty()) return CommandAnswer::error("No zoom regions provided");
  const auto size = probe_video_dimensions(capture->tools.ffprobe, capture->video);
  if (!size) return CommandAnswer::error(size.error());
  const auto duration = probe_video_duration(capture->video);
  if (!duration) return CommandAnswer::error(duration.error());
  EDITOR_LOG_INFO("Video: {}x{}, duration: {:.2f}s", size->width, size->height, *duration);
  const auto output = capture->folder / "recording_zoomed.mp4";
  return edit_answer(*capture,
      render_zoom_segments(capture->tools, capture->video, output, capture->folder, regions, *size, *duration), output);
}

CommandAnswer apply_speed(CommandCall& call) {
  const auto id = call.arg<std::string>("recordingId");
  const auto regions = call.arg<std::vector<SpeedRegion>>("speedRegions");
  EDITOR_LOG_INFO("Applying {} speed regions to recording: {}", regions.size(), id);
  auto capture = open_capture(call, id);
  if (!capture) return CommandAnswer::error(capture.error());
  if (regions.empty()) return CommandAnswer::error("No speed regions provided");
  if (auto valid = check_speed_regions(regions); !valid) return CommandAnswer::error(valid.error());
  const auto output = capture->folder / "recording_speed.mp4";
  return edit_answer(*capture, render_speed_segments(capture->tools, capture->video, output, capture->folder, regions), output);
}

// Silence is looked for on the voice track, then moved onto the video's clock.
Outcome<std::vector<SilencePeriod>> analyze(const OpenCapture& capture, const CaptureAudio& audio, double min_seconds) {
  const AudioTrack* track = audio.voice();
  if (!track) return fail("Failed to analyze silence: No audio track found");
  auto periods = detect_silence(capture.tools.ffmpeg, track->wav, min_seconds, kSilenceNoiseDb);
  if (!periods) return fail("Failed to analyze silence: " + periods.error());
  for (SilencePeriod& p : *periods) {
    p.start_time += track->offset;
    p.end_time += track->offset;
  }
  return periods;
}

CommandAnswer analyze_silence(CommandCall& call) {
  const auto id = call.arg<std::string>("recordingId");
  const auto threshold = call.arg<double>("thresholdSeconds");
  EDITOR_LOG_INFO("Analyzing silence for recording: {} (threshold: {}s)", id, plain_number(threshold));
  auto capture = open_capture(call, id);
  if (!capture) return CommandAnswer::error(capture.error());
  const auto duration = probe_video_duration(capture->video);
  if (!duration) return CommandAnswer::error(duration.error());
  const auto periods = analyze(*capture, find_capture_audio(capture->folder, *duration), threshold);
  if (periods) EDITOR_LOG_INFO("Found {} silence periods", periods->size());
  return CommandAnswer::from(periods);
}

CommandAnswer apply_trimming(CommandCall& call) {
  const auto id = call.arg<std::string>("recordingId");
  const auto periods = call.arg<std::vector<SilencePeriod>>("periods");
  EDITOR_LOG_INFO("Applying trimming to recording: {} ({} periods)", id, periods.size());
  auto capture = open_capture(call, id);
  if (!capture) return CommandAnswer::error(capture.error());
  const auto duration = probe_video_duration(capture->video);
  if (!duration) return CommandAnswer::error(duration.error());
  const auto output = capture->folder / "recording_silence_trimmed.mp4";
  const auto made = apply_trimming_pass(capture->tools, capture->video, output, periods,
                                        find_capture_audio(capture->folder, *duration), *duration);
  if (!made) return CommandAnswer::error("Trimming failed: " + made.error());
  EDITOR_LOG_INFO("Trimming completed successfully");
  return path_answer(*capture, output);
}

CommandAnswer auto_edit(CommandCall& call) {
  const auto id = call.arg<std::string>("recordingId");
  EDITOR_LOG_INFO("Starting auto-edit for recording: {}", id);
  auto capture = open_capture(call, id);
  if (!capture) return CommandAnswer::error(capture.error());
  const auto duration = probe_video_duration(capture->video);
  if (!duration) return CommandAnswer::error(duration.error());
  const auto output = capture->folder / "recording_edited.mp4";
  const CaptureAudio audio = find_capture_audio(capture->folder, *duration);
  EDITOR_LOG_INFO("Analyzing silence...");
  const auto periods = analyze(*capture, audio, kAutoEditMinSilence);
  if (!periods) return CommandAnswer::error(periods.error());
  if (periods->empty()) {
    EDITOR_LOG_INFO("No silence detected, copying original file...");
    if (auto copied = copy_video_into_place(capture->video, output); !copied) {
      return CommandAnswer::error("Failed to copy file: " + copied.error());
    }
    return path_answer(*capture, output);
  }
  EDITOR_LOG_INFO("Applying trimming to {} silent periods...", periods->size());
  const auto made = apply_trimming_pass(capture->tools, capture->video, output, *periods, audio, *duration);
  if (!made) return CommandAnswer::error("Trimming failed: " + made.error());
  if (*made > 0) EDITOR_LOG_INFO("Auto-edit completed: removed {} silent periods", *made);
  return path_answer(*capture, output);
}

}  // namespace

void register_edit_commands(CommandTable& t) {
  using K = CommandKind;
  t.add("trim_video", K::AsyncPool,
        {argument<std::string>("recordingId"), argument<double>("startTime"), argument<double>("endTime")}, trim_video);
  t.add("split_video", K::AsyncPool,
        {argument<std::string>("recordingId"), argument<std::vector<double>>("splitPoints")}, split_video);
  t.add("apply_zoom", K::AsyncPool,
        {argument<std::string>("recordingId"), argument<std::vector<ZoomRegion>>("zoomRegions")}, apply_zoom);
  t.add("apply_speed", K::AsyncPool,
        {argument<std::string>("recordingId"), argument<std::vector<SpeedRegion>>("speedRegions")}, apply_speed);
  t.add("analyze_silence", K::Async, {argument<std::string>("recordingId"), argument<double>("thresholdSeconds")},
        analyze_silence);
  t.add("apply_trimming", K::AsyncPool,
        {argument<std::string>("recordingId"), argument<std::vector<SilencePeriod>>("periods")}, apply_trimming);
  t.add("auto_edit", K::AsyncPool, {argument<std::string>("recordingId")}, auto_edit);
}

}  // namespace vantelor
