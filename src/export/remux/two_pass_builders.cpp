#include "export/remux/two_pass_builders.h"

#include "base/number_text.h"
#include "export/export_log.h"
#include "export/filter_text.h"
#include "export/music_chains.h"
#include "export/remux/dual_track_chain.h"
#include "export/timeline_mapping.h"
#include "export/track_chain.h"

#include <algorithm>

namespace vantelor {
namespace {

using Args = std::vector<std::string>;

std::string mix(const std::string& labels, std::size_t count) {
  return labels + "amix=inputs=" + std::to_string(count) + ":duration=longest:normalize=0[outa]";
}

// The music is laid under the whole output, like the outro, not under the capture.
std::string music_chain(const AudioEditOptions& o) { return build_bgm_filter(*o.background_music, o.output_length()); }
std::string outro_chain(const AudioEditOptions& o) { return build_outro_bgm_filter(*o.outro_bgm, o.output_length()); }

void add_input(Args& args, const std::string& path) {
  args.push_back("-i");
  args.push_back(path);
}

void add_graph(Args& args, const std::string& graph) {
  args.insert(args.end(), {"-filter_complex", graph, "-map", "0:v", "-map", "[outa]", "-c:v", "copy", "-c:a", "aac",
                           "-b:a", "192k"});
}

void add_tail(Args& args, const AudioEditOptions& o, const std::string& output) {
  if (o.video_output_duration) {
    args.insert(args.end(), {"-t", plain_number(*o.video_output_duration)});
  } else {
    args.push_back("-shortest");
  }
  args.insert(args.end(), {"-y", output});
}

bool ends_with_outa(const std::string& text) {
  return text.size() >= 6 && text.compare(text.size() - 6, 6, "[outa]") == 0;
}

// The music and outro chains after the voices, in the voices' format, and the one mix of everything.
std::string music_tail(const AudioEditOptions& o, const MusicInputs& m, int first_input, std::string labels,
                       std::size_t voices) {
  std::string g;
  int input = first_input;
  std::size_t count = voices;
  const std::string keep = to_voice_format(m.voice_format);
  if (m.music) {
    g += ";" + audio_input_pad(input++) + music_chain(o) + keep + "[bgm]";
    labels += "[bgm]";
    ++count;
  }
  if (m.outro) {
    g += ";" + audio_input_pad(input++) + outro_chain(o) + keep + "[outro]";
    labels += "[outro]";
    ++count;
  }
  return g + ";" + mix(labels, count);
}

}  // namespace

VoiceAlignment remux_alignment(std::optional<double> offset, double track_duration, double source_duration) {
  VoiceAlignment a = align_voice(offset, track_duration, source_duration);
  if (offset && *offset < 0) a.lead_trim = std::min(-*offset, std::max(track_duration, 0.0));
  return a;
}

std::vector<std::string> build_single_audio_args(const std::string& video, const SingleVoice& voice,
                                                 const std::string& output, const AudioEditOptions& o,
                                                 const MusicInputs& m) {
  const std::string chain = build_track_filter_chain(o, voice.is_mic);
  const auto offset = voice.is_mic ? o.mic_audio_offset : o.audio_offset;
  const VoiceAlignment a = remux_alignment(offset, voice.duration, o.original_duration);
  EXPORT_LOG_INFO(
      "[build_single_audio_args] is_mic: {}, filter_chain: {}, delay_ms: {}, trim_s: {}, pts_offset: {}, "
      "with_bgm: {}, with_outro_bgm: {}",
      flag_text(voice.is_mic), quoted_text(chain), a.delay_ms, debug_number(a.lead_trim),
      offset ? "Some(" + debug_number(*offset) + ")" : std::string("None"), flag_text(m.music.has_value()),
      flag_text(m.outro.has_value()));

  std::vector<std::string> parts;
  if (a.lead_trim > 0) parts.push_back("atrim=start=" + fixed_number(a.lead_trim, 3) + ",asetpts=PTS-STARTPTS");
  if (a.delay_ms > 0) parts.push_back("adelay=" + std::to_string(a.delay_ms) + "|" + std::to_string(a.delay_ms));
  if (!chain.empty()) parts.push_back(chain);
  const std::string track = join_filters(parts, ",");

  std::optional<std::string> graph;
  if (m.music || m.outro) {
    const std::string main = track.empty() ? "[1:a]anull[main]" : "[1:a]" + trim_trailing_outa(track) + "[main]";
    graph = main + music_tail(o, m, 2, "[main]", 1);
  } else if (!track.empty()) {
    graph = "[1:a]" + track + (ends_with_outa(track) ? "" : "[outa]");
  }
  EXPORT_LOG_INFO("[build_single_audio_args] filter_complex: {}", graph ? *graph : std::string("(none - simple copy)"));

  Args args;
  add_input(args, video);
  add_input(args, voice.path);
  if (m.music) add_input(args, *m.music);
  if (m.outro) add_input(args, *m.outro);
  if (graph) {
    add_graph(args, *graph);
  } else {
    args.insert(args.end(), {"-map", "0:v", "-map", "1:a", "-c:v", "copy", "-c:a", "aac", "-b:a", "192k"});
  }
  add_tail(args, o, output);
  return args;
}

std::vector<std::string> build_bgm_only_args(const std::string& video, const std::string& output,
                                             const AudioEditOptions& o, const MusicInputs& m) {
  const std::string music = music_chain(o);
  EXPORT_LOG_INFO("[build_bgm_only_args] video_duration: {}, bgm_filter: {}, with_outro_bgm: {}",
                  debug_number(o.original_duration), music, flag_text(m.outro.has_value()));
  const std::string graph = m.outro ? "[1:a]" + music + "[bgm];[2:a]" + outro_chain(o) + "[outro];" +
                                          mix("[bgm][outro]", 2)
                                    : "[1:a]" + music + "[outa]";
  Args args;
  add_input(args, video);
  add_input(args, *m.music);
  if (m.outro) add_input(args, *m.outro);
  add_graph(args, graph);
  add_tail(args, o, output);
  return args;
}

std::vector<std::string> build_dual_audio_args(const std::string& video, const SingleVoice& system,
                                               const SingleVoice& mic, const std::string& output,
                                               const AudioEditOptions& o, const MusicInputs& m) {
  const VoiceAlignment sa = remux_alignment(o.audio_offset, system.duration, o.original_duration);
  const VoiceAlignment ma = remux_alignment(o.mic_audio_offset, mic.duration, o.original_duration);
  const std::string S = build_dual_track_chains(o, false, "sys", sa.delay_ms, sa.lead_trim);
  const std::string M = build_dual_track_chains(o, true, "mic", ma.delay_ms, ma.lead_trim);
  EXPORT_LOG_INFO(
      "[build_dual_audio_args] system_filter: {}, mic_filter: {}, system_delay_ms: {}, mic_delay_ms: {}, "
      "with_bgm: {}, with_outro_bgm: {}",
      quoted_text(S), quoted_text(M), sa.delay_ms, ma.delay_ms, flag_text(m.music.has_value()), flag_text(m.outro.has_value()));
  const std::string graph = S + ";" + M + music_tail(o, m, 3, "[sys][mic]", 2);
  EXPORT_LOG_INFO("[build_dual_audio_args] filter_complex: {}", graph);

  Args args;
  add_input(args, video);
  add_input(args, system.path);
  add_input(args, mic.path);
  if (m.music) add_input(args, *m.music);
  if (m.outro) add_input(args, *m.outro);
  add_graph(args, graph);
  add_tail(args, o, output);
  return args;
}

std::vector<std::string> build_outro_bgm_only_args(const std::string& video, const std::string& outro,
                                                   const std::string& output, const AudioEditOptions& o) {
  const std::string chain = outro_chain(o);
  EXPORT_LOG_INFO("[build_outro_bgm_only_args] video_output_duration: {}, outro_filter: {}",
                  debug_number(o.output_length()), chain);
  Args args;
  add_input(args, video);
  add_input(args, outro);
  add_graph(args, "[1:a]" + chain + "[outa]");
  add_tail(args, o, output);
  return args;
}

}  // namespace vantelor
