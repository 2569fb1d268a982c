#pragma once
// The FFmpeg argument lists of the second pass: the rendered video (input 0, its
// picture copied) with the capture's voices, music and outro mixed under it. One
// builder per mix; each list ends the same way ("-t" L or "-shortest", "-y", the
// output). The paths are used as given: callers hand in what FFmpeg should read.
#include "export/export_records.h"
#include "export/pipe_audio_graph.h"

#include <string>
#include <vector>

namespace vantelor {

// A voice's lead trim and delay against the video. A negative offset trims at most
// the measured length, so a track whose length is unknown (0) is not cut at all.
VoiceAlignment remux_alignment(std::optional<double> offset, double track_duration, double source_duration);

struct SingleVoice {
  std::string path;
  bool is_mic = false;
  double duration = 0;  // measured; 0 when unknown
};

struct MusicInputs {
  std::optional<std::string> music{};  // with its chain from the options' background_music
  std::optional<std::string> outro{};  // with its chain from the options' outro_bgm
  std::optional<TrackFormat> voice_format{};  // what music and outro are brought to under voices
};

std::vector<std::string> build_single_audio_args(const std::string& video, const SingleVoice& voice,
                                                 const std::string& output, const AudioEditOptions& options,
                                                 const MusicInputs& music);
std::vector<std::string> build_bgm_only_args(const std::string& video, const std::string& output,
                                             const AudioEditOptions& options, const MusicInputs& music);
std::vector<std::string> build_dual_audio_args(const std::string& video, const SingleVoice& system,
                                               const SingleVoice& mic, const std::string& output,
                                               const AudioEditOptions& options, const MusicInputs& music);
std::vector<std::string> build_outro_bgm_only_args(const std::string& video, const std::string& outro,
                                                   const std::string& output, const AudioEditOptions& options);

}  // namespace vantelor
