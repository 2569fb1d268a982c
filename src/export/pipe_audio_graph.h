#pragma once
// The audio half of the one-pass export: the track files as extra FFmpeg inputs
// (after the video pipe, input 0), one filter graph that aligns, edits and mixes
// them, and the maps and codec arguments. Finding the tracks touches the disk;
// building the graph from what was found is a pure function.
#include "base/outcome.h"
#include "export/export_records.h"
#include "export/voice_format.h"

#include <optional>
#include <string>
#include <vector>

namespace vantelor {

struct AudioPipeArgs {
  std::vector<std::string> inputs;         // "-i", "file:<path>" per track in input order
  std::vector<std::string> maps;           // "-map", "0:v", "-map", "[outa]" (or "1:a")
  std::vector<std::string> codec_args;     // "-c:a", "aac", "-b:a", "192k"
  std::vector<std::string> duration_args;  // "-t", L or "-shortest"
  std::optional<std::string> filter_complex;
};

// The tracks that exist, in input order (system, mic, music, outro, clicks), with
// the voices' lengths (0 when unknown) and the format their mix keeps.
struct PipeTracks {
  std::optional<std::string> system{};
  double system_duration = 0;
  std::optional<std::string> mic{};
  double mic_duration = 0;
  std::optional<std::string> music{};  // the resolved path
  std::optional<std::string> outro{};  // the resolved path
  std::optional<std::string> click{};
  std::optional<TrackFormat> voice_format{};  // of the voices' mix; none without voices
  std::optional<TrackFormat> system_format{};
  std::optional<TrackFormat> mic_format{};
};

// Resolves the music and outro names, checks the extensions of what will be read,
// tests which files exist and reads the voices' lengths. Missing files are left out;
// a refused extension fails.
Outcome<PipeTracks> find_pipe_tracks(const AudioMuxConfig& config);

// The graph for what was found; the empty result when no track exists.
AudioPipeArgs build_pipe_audio_graph(const AudioEditOptions& options, const PipeTracks& tracks);

Outcome<AudioPipeArgs> build_audio_args_for_pipe(const AudioMuxConfig& config);

// How a voice lines up with the screen: a positive offset delays it, a negative one
// trims its lead; without an offset a track shorter than the source ends with it.
struct VoiceAlignment {
  std::int64_t delay_ms = 0;
  double lead_trim = 0;
  bool operator==(const VoiceAlignment&) const = default;
};
VoiceAlignment align_voice(std::optional<double> offset, double track_duration, double source_duration);

// ["a", "b"] with each item double-quoted and escaped, as the logs show lists.
std::string quoted_list_text(const std::vector<std::string>& items);
std::string quoted_text(const std::string& text);

}  // namespace vantelor
