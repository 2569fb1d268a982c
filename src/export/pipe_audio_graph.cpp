#include "export/pipe_audio_graph.h"

#include "base/number_text.h"
#include "base/utf8.h"
#include "export/audio_duration.h"
#include "export/export_log.h"
#include "export/export_paths.h"
#include "export/filter_text.h"
#include "export/music_chains.h"
#include "files/music_resource.h"
#include "export/timeline_mapping.h"
#include "export/track_chain.h"

#include <cmath>

namespace vantelor {
namespace {

std::string mix(const std::string& labels, std::size_t count, const char* out) {
  return labels + "amix=inputs=" + std::to_string(count) + ":duration=longest:normalize=0" + out;
}

void replace_all(std::string& text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

// The filters that line a voice up, before its edits: lead trim, then delay.
std::vector<std::string> alignment_filters(const VoiceAlignment& a) {
  std::vector<std::string> parts;
  if (a.lead_trim > 0) parts.push_back("atrim=start=" + fixed_number(a.lead_trim, 3) + ",asetpts=PTS-STARTPTS");
  if (a.delay_ms > 0) parts.push_back("adelay=" + std::to_string(a.delay_ms) + "|" + std::to_string(a.delay_ms));
  return parts;
}

bool exists(const std::optional<std::string>& path) { return path && is_input_file(*path); }

// A music name resolved and checked; the configured text stays when nothing is found.
Outcome<std::string> resolve_track(const std::string& configured, const char* log_label) {
  if (auto found = resolve_music_resource(configured)) {
    const std::string path = utf8_lossy(found->string());
    EXPORT_LOG_INFO("[build_audio_args_for_pipe] Resolved {}path: {} -> {}", log_label, configured, path);
    if (Status ok = check_export_path(path, audio_extensions()); !ok) return fail(ok.error());
    return path;
  }
  return configured;
}

}  // namespace

std::string quoted_text(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '\\' || c == '"') out += '\\';
    out += c;
  }
  return out + "\"";
}

std::string quoted_list_text(const std::vector<std::string>& items) {
  std::string out = "[";
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i) out += ", ";
    out += quoted_text(items[i]);
  }
  return out + "]";
}

VoiceAlignment align_voice(std::optional<double> offset, double track_duration, double source_duration) {
  VoiceAlignment a;
  if (offset) {
    if (*offset >= 0) {
      a.delay_ms = round_millis(*offset);
    } else {
      a.lead_trim = track_duration > 0 ? std::min(-*offset, track_duration) : -*offset;
    }
  } else if (track_duration > 0 && track_duration < source_duration) {
    a.delay_ms = round_millis(source_duration - track_duration);
  }
  return a;
}

Outcome<PipeTracks> find_pipe_tracks(const AudioMuxConfig& config) {
  const AudioEditOptions& o = config.edit_options;
  PipeTracks t;
  std::optional<std::string> music;
  if (o.background_music && o.background_music->enabled && !o.background_music->path.empty()) {
    auto resolved = resolve_track(o.background_music->path, "BGM ");
    if (!resolved) return fail(resolved.error());
    music = *resolved;
  }
  std::optional<std::string> outro;
  if (o.outro_bgm && !o.outro_bgm->path.empty()) {
    auto resolved = resolve_track(o.outro_bgm->path, "outro BGM ");
    if (!resolved) return fail(resolved.error());
    outro = *resolved;
  }
  std::optional<std::string> click;
  if (o.click_sound && !o.click_sound->path.empty()) {
    if (Status ok = check_export_path(o.click_sound->path, audio_extensions()); !ok) return fail(ok.error());
    click = o.click_sound->path;
  }
  if (exists(config.system_audio_path)) t.system = config.system_audio_path;
  if (exists(config.mic_audio_path)) t.mic = config.mic_audio_path;
  if (exists(music)) t.music = music;
  if (exists(outro)) t.outro = outro;
  if (exists(click)) t.click = click;
  EXPORT_LOG_INFO(
      "[build_audio_args_for_pipe] system_audio_exists: {}, mic_audio_exists: {}, bgm_exists: {}, "
      "outro_bgm_exists: {}, click_sound_exists: {}",
      flag_text(t.system.has_value()), flag_text(t.mic.has_value()), flag_text(t.music.has_value()), flag_text(t.outro.has_value()),
      flag_text(t.click.has_value()));
  // A length that can't be read counts as 0: no delay, the build goes on.
  if (t.system) {
    const auto d = get_audio_duration(*t.system);
    t.system_duration = d ? *d : 0;
  }
  if (t.mic) {
    const auto d = get_audio_duration(*t.mic);
    t.mic_duration = d ? *d : 0;
  }
  if (t.system) t.system_format = probe_audio_format(*t.system);
  if (t.mic) t.mic_format = probe_audio_format(*t.mic);
  t.voice_format = voice_mix_format(t.system_format, t.mic_format);
  return t;
}

AudioPipeArgs build_pipe_audio_graph(const AudioEditOptions& o, const PipeTracks& t) {
  AudioPipeArgs out;
  const bool any = t.system || t.mic || t.music || t.outro || t.click;
  if (!any) return out;

  int next_input = 1;
  auto add_input = [&](const std::optional<std::string>& path) {
    if (!path) return 0;
    out.inputs.push_back("-i");
    out.inputs.push_back(ffmpeg_file_arg(*path));
    return next_input++;
  };
  const int sys_in = add_input(t.system);
  const int mic_in = add_input(t.mic);
  const int bgm_in = add_input(t.music);
  const int outro_in = add_input(t.outro);
  const int click_in = add_input(t.click);
  out.maps = {"-map", "0:v"};

  const double length = o.output_length();
  // Under voices, the other tracks take the voices' format; alone, they keep their own.
  const std::string keep = t.system || t.mic ? to_voice_format(t.voice_format) : "";
  const std::string B = t.music ? build_bgm_filter(*o.background_music, length) + keep : "";
  const std::string O = t.outro ? build_outro_bgm_filter(*o.outro_bgm, length) + keep : "";
  std::optional<std::string> graph;

  auto music_tail = [&](std::string labels, std::size_t voices) {
    // Appends the music and outro chains and the mix of everything.
    std::string g;
    std::size_t count = voices;
    if (t.music) {
      g += ";" + audio_input_pad(bgm_in) + B + "[bgm]";
      labels += "[bgm]";
      ++count;
    }
    if (t.outro) {
      g += ";" + audio_input_pad(outro_in) + O + "[outro]";
      labels += "[outro]";
      ++count;
    }
    return g + ";" + mix(labels, count, "[outa]");
  };

  if (t.system && t.mic) {
    auto body = [&](int input, bool is_mic, const VoiceAlignment& a, const char* label) {
      std::vector<std::string> parts;
      const std::string format = voice_into_mix(is_mic ? t.mic_format : t.system_format, t.voice_format);
      if (!format.empty()) parts.push_back(format);
      for (std::string& f : alignment_filters(a)) parts.push_back(std::move(f));
      const std::string chain = trim_trailing_outa(build_track_filter_chain(o, is_mic));
      if (!chain.empty()) parts.push_back(chain);
      return audio_input_pad(input) + (parts.empty() ? std::string("anull") : join_filters(parts, ",")) + label;
    };
    const std::string S = body(sys_in, false, align_voice(o.audio_offset, t.system_duration, o.original_duration), "[sys]");
    const std::string M = body(mic_in, true, align_voice(o.mic_audio_offset, t.mic_duration, o.original_duration), "[mic]");
    graph = S + ";" + M + music_tail("[sys][mic]", 2);
    out.maps.insert(out.maps.end(), {"-map", "[outa]"});
  } else if (t.system || t.mic) {
    const bool is_mic = !t.system;
    const VoiceAlignment a = is_mic ? align_voice(o.mic_audio_offset, t.mic_duration, o.original_duration)
                                    : align_voice(o.audio_offset, t.system_duration, o.original_duration);
    std::string V = join_filters(alignment_filters(a), ",");
    const std::string chain = build_track_filter_chain(o, is_mic);
    if (!chain.empty()) V += (V.empty() ? "" : ",") + chain;
    if (t.music || t.outro) {
      std::string main;
      if (V.empty()) {
        main = "[1:a]anull[main]";
      } else {
        main = "[1:a]" + trim_trailing_outa(V) + "[main]";
      }
      graph = main + music_tail("[main]", 1);
      out.maps.insert(out.maps.end(), {"-map", "[outa]"});
    } else if (V.empty()) {
      out.maps.insert(out.maps.end(), {"-map", "1:a"});
    } else {
      const bool labelled = V.size() >= 6 && V.compare(V.size() - 6, 6, "[outa]") == 0;
      graph = "[1:a]" + V + (labelled ? "" : "[outa]");
      out.maps.insert(out.maps.end(), {"-map", "[outa]"});
    }
  } else if (t.music || t.outro) {
    if (t.music && t.outro) {
      graph = audio_input_pad(bgm_in) + B + "[bgm];" + audio_input_pad(outro_in) + O + "[outro];" + mix("[bgm][outro]", 2, "[outa]");
    } else if (t.music) {
      graph = audio_input_pad(bgm_in) + B + "[outa]";
    } else {
      graph = audio_input_pad(outro_in) + O + "[outa]";
    }
    out.maps.insert(out.maps.end(), {"-map", "[outa]"});
  }

  if (t.click) {
    const std::string C = audio_input_pad(click_in) + "volume=" + fixed_number(o.click_sound->volume, 2) + keep + "[click]";
    const std::string click_mix = ";" + mix("[pre_click][click]", 2, "[outa]");
    if (graph) {
      std::string g = *graph;
      replace_all(g, "[outa]", "[pre_click]");
      graph = g + ";" + C + click_mix;
    } else {
      std::string voice_pad;
      for (const std::string& m : out.maps) {
        if (m.find(":a") != std::string::npos) voice_pad = m;
      }
      if (!voice_pad.empty()) {
        graph = "[" + voice_pad + "]anull[pre_click];" + C + click_mix;
        out.maps = {"-map", "0:v", "-map", "[outa]"};
      } else {
        graph = audio_input_pad(click_in) + "volume=" + fixed_number(o.click_sound->volume, 2) + "[outa]";
        out.maps.insert(out.maps.end(), {"-map", "[outa]"});
      }
    }
  }

  out.filter_complex = graph;
  out.codec_args = {"-c:a", "aac", "-b:a", "192k"};
  if (o.video_output_duration) {
    out.duration_args = {"-t", plain_number(*o.video_output_duration)};
  } else {
    out.duration_args = {"-shortest"};
  }
  return out;
}

Outcome<AudioPipeArgs> build_audio_args_for_pipe(const AudioMuxConfig& config) {
  auto tracks = find_pipe_tracks(config);
  if (!tracks) return fail(tracks.error());
  AudioPipeArgs args = build_pipe_audio_graph(config.edit_options, *tracks);
  if (args.inputs.empty()) {
    EXPORT_LOG_WARN("[build_audio_args_for_pipe] No audio files found");
    return args;
  }
  EXPORT_LOG_INFO("[build_audio_args_for_pipe] inputs: {}, filter_complex: {}, maps: {}", quoted_list_text(args.inputs),
                  args.filter_complex ? "Some(" + quoted_text(*args.filter_complex) + ")" : std::string("None"),
                  quoted_list_text(args.maps));
  return args;
}

}  // namespace vantelor
