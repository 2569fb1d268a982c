#include "edits/silence_compression.h"

#include "base/number_text.h"
#include "edits/edit_log.h"
#include "edits/edit_tools.h"
#include "edits/editor_encoder.h"
#include "edits/work_folder.h"
#include "export/filter_text.h"
#include "export/track_chain.h"
#include "ffmpeg/output_check.h"
#include "process/tool_process.h"

#include <algorithm>
#include <cmath>

namespace vantelor {

namespace {

std::string num(double v) { return plain_number(v); }
std::string num(float v) { return plain_number(float_as_shortest_double(v)); }

// "[in]split=n[p0][p1]…" feeding one chain per piece; a single piece needs no split.
std::vector<std::string> split_into(const std::string& input, const char* split, const std::string& prefix,
                                    std::size_t n, std::vector<std::string>& chains) {
  std::vector<std::string> pads;
  if (n == 1) {
    pads.push_back(input);
    return pads;
  }
  std::string chain = input + split + "=" + std::to_string(n);
  for (std::size_t k = 0; k < n; ++k) {
    pads.push_back("[" + prefix + std::to_string(k) + "]");
    chain += pads.back();
  }
  chains.push_back(chain);
  return pads;
}

std::string concat_of(const std::string& prefix, std::size_t n, bool video, const std::string& out) {
  std::string chain;
  for (std::size_t k = 0; k < n; ++k) chain += "[" + prefix + std::to_string(k) + "]";
  return chain + "concat=n=" + std::to_string(n) + (video ? ":v=1:a=0" : ":v=0:a=1") + out;
}

// Padded before any lead is cut, so a track that ended before the video started
// still gives silence of the video's length rather than no stream at all.
std::string track_placement(std::size_t input, double offset, double duration) {
  std::string chain = "[";
  chain += std::to_string(input);
  chain += ":a]";
  if (offset > 0) chain += "adelay=delays=" + std::to_string(std::llround(offset * 1000)) + ":all=1,";
  chain += "apad,";
  if (offset < 0) chain += "atrim=start=" + num(-offset) + ",asetpts=PTS-STARTPTS,";
  return chain + "atrim=end=" + num(duration);
}

}  // namespace

Status copy_video_into_place(const std::filesystem::path& video, const std::filesystem::path& output) {
  auto work = WorkFolder::create(output.parent_path());
  if (!work) return fail(work.error());
  const auto copy = work->file(output.filename().string());
  std::error_code ec;
  std::filesystem::copy_file(video, copy, ec);
  if (ec) return fail(ec.message());
  return move_into_place(copy, output);
}

Outcome<CompressionPlan> plan_compression(const std::vector<SilencePeriod>& periods, double duration) {
  std::vector<SilencePeriod> wanted;
  for (std::size_t i = 0; i < periods.size(); ++i) {
    const SilencePeriod& p = periods[i];
    if (!std::isfinite(p.start_time) || !std::isfinite(p.end_time) || !std::isfinite(p.compression_factor) ||
        !(p.compression_factor > 0)) {
      return fail("Invalid silence period " + std::to_string(i));
    }
    if (p.compression_factor >= 1) continue;
    wanted.push_back({std::max(p.start_time, 0.0), std::min(p.end_time, duration), p.compression_factor});
  }
  std::stable_sort(wanted.begin(), wanted.end(),
                   [](const SilencePeriod& a, const SilencePeriod& b) { return a.start_time < b.start_time; });
  CompressionPlan plan;
  double cur = 0;
  float sum = 0;
  for (const SilencePeriod& p : wanted) {
    const double start = std::max(p.start_time, cur);
    if (!(p.end_time > start)) continue;
    if (start > cur) plan.pieces.push_back({cur, start, 1});
    plan.pieces.push_back({start, p.end_time, p.compression_factor});
    cur = p.end_time;
    sum += p.compression_factor;
    ++plan.compressed;
  }
  if (plan.compressed == 0) {
    plan.pieces.clear();
    return plan;
  }
  if (duration > cur) plan.pieces.push_back({cur, duration, 1});
  plan.average_factor = sum / static_cast<float>(plan.compressed);
  return plan;
}

std::string build_compression_graph(const CompressionPlan& plan, const std::vector<double>& track_offsets,
                                    double duration) {
  const std::size_t n = plan.pieces.size();
  std::vector<std::string> chains;
  const auto video_pads = split_into("[0:v]", "split", "vs", n, chains);
  for (std::size_t k = 0; k < n; ++k) {
    const CompressionPiece& p = plan.pieces[k];
    const std::string pts = p.factor < 1 ? num(p.factor) + "*(PTS-STARTPTS)" : "PTS-STARTPTS";
    chains.push_back(video_pads[k] + "trim=start=" + num(p.start) + ":end=" + num(p.end) + ",setpts=" + pts + "[v" +
                     std::to_string(k) + "]");
  }
  chains.push_back(concat_of("v", n, true, "[v]"));
  if (track_offsets.empty()) return join_filters(chains, ";");

  for (std::size_t j = 0; j < track_offsets.size(); ++j) {
    chains.push_back(track_placement(j + 1, track_offsets[j], duration) + "[t" + std::to_string(j) + "]");
  }
  std::string mix = "[t0]";
  if (track_offsets.size() == 2) {
    chains.push_back("[t0][t1]amix=inputs=2:duration=longest:normalize=0[mix]");
    mix = "[mix]";
  }
  const auto audio_pads = split_into(mix, "asplit", "as", n, chains);
  for (std::size_t k = 0; k < n; ++k) {
    const CompressionPiece& p = plan.pieces[k];
    std::string chain = audio_pads[k] + "atrim=start=" + num(p.start) + ":end=" + num(p.end) + ",asetpts=PTS-STARTPTS";
    if (p.factor < 1) {
      const std::string tempo = build_atempo_chain(1.0 / float_as_shortest_double(p.factor));
      if (!tempo.empty()) chain += "," + tempo;
    }
    chains.push_back(chain + "[a" + std::to_string(k) + "]");
  }
  chains.push_back(concat_of("a", n, false, "[a]"));
  return join_filters(chains, ";");
}

std::vector<std::string> compression_args(const std::filesystem::path& video, const std::vector<AudioTrack>& tracks,
                                          const std::string& graph, const std::vector<std::string>& encoder,
                                          const std::filesystem::path& output) {
  std::vector<std::string> args{"-i", video.string()};
  for (const AudioTrack& t : tracks) args.insert(args.end(), {"-i", t.wav.string()});
  args.insert(args.end(), {"-filter_complex", graph, "-map", "[v]"});
  if (!tracks.empty()) args.insert(args.end(), {"-map", "[a]"});
  args.insert(args.end(), encoder.begin(), encoder.end());
  if (tracks.empty()) {
    args.push_back("-an");
  } else {
    args.insert(args.end(), {"-c:a", "aac", "-b:a", "128k"});
  }
  args.insert(args.end(), {"-y", output.string()});
  return args;
}

Outcome<std::size_t> apply_trimming_pass(const EditTools& tools, const std::filesystem::path& video,
                                         const std::filesystem::path& output, const std::vector<SilencePeriod>& periods,
                                         const CaptureAudio& audio, double duration) {
  TRIMMING_LOG_INFO("Applying trimming to {} periods", periods.size());
  const auto plan = plan_compression(periods, duration);
  if (!plan) return fail(plan.error());
  if (plan->compressed == 0) {
    TRIMMING_LOG_INFO("No silence periods to trim, copying file");
    if (!copy_video_into_place(video, output)) return fail("Failed to copy video file");
    return std::size_t{0};
  }
  TRIMMING_LOG_INFO("Average compression factor: {}", num(plan->average_factor));
  const auto tracks = audio.tracks();
  std::vector<double> offsets;
  for (const AudioTrack& t : tracks) offsets.push_back(t.offset);
  const std::string graph = build_compression_graph(*plan, offsets, duration);
  TRIMMING_LOG_DEBUG("Applying filter: {}", graph);

  const auto encoder = select_editor_encoder(tools.ffmpeg);
  if (!encoder) return fail(encoder.error());
  auto work = WorkFolder::create(output.parent_path());
  if (!work) return fail(work.error());
  const auto written = work->file(output.filename().string());
  const ToolResult r =
      run_tool(tools.ffmpeg.string(), compression_args(video, tracks, graph, *encoder, written), kEditRunLimit);
  if (!r.started) return fail("Failed to run FFmpeg trimming");
  if (!r.success()) return fail("FFmpeg trimming failed with status: " + r.status_text);
  if (auto made = check_ffmpeg_output(written, r.err); !made) return fail("FFmpeg trimming failed: " + made.error());
  if (auto moved = move_into_place(written, output); !moved)
    return fail("Failed to move the trimmed video: " + moved.error());
  TRIMMING_LOG_INFO("Compressed {} silence periods", plan->compressed);
  TRIMMING_LOG_INFO("Trimming completed successfully");
  return plan->compressed;
}

}  // namespace vantelor
