#pragma once
// A capture's sound lives in its WAV tracks (the video has none), each placed on
// the video's clock by one rule: offset = (track start − screen start) / 1000 from
// "track_sync.json", and without those times, video length − track length. The
// track position for video time t is t − offset.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace vantelor {

struct AudioTrack {
  std::filesystem::path wav;
  double offset = 0;  // seconds; positive: the track started after the screen
};

struct CaptureAudio {
  std::optional<AudioTrack> mic;     // "mic_audio.wav"
  std::optional<AudioTrack> system;  // "audio.wav"
  bool empty() const { return !mic && !system; }
  // The track silence is looked for in: the voice when there is one.
  const AudioTrack* voice() const { return mic ? &*mic : system ? &*system : nullptr; }
  std::vector<AudioTrack> tracks() const;
};

// The offset of one track: from the start times when both are known, else the
// length difference, else 0.
double track_offset(std::optional<std::int64_t> track_start_ms, std::optional<std::int64_t> screen_start_ms,
                    double video_length, std::optional<double> track_length);

// The capture's WAVs with their offsets; the lengths are probed only when needed.
CaptureAudio find_capture_audio(const std::filesystem::path& folder, double video_length);

}  // namespace vantelor
