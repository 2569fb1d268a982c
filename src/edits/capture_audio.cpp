#include "edits/capture_audio.h"

#include "base/read_limits.h"
#include "base/regular_file.h"
#include "metadata/track_sync.h"
#include "ffmpeg/ffprobe.h"
#include "process/tool_process.h"

#include <cstdint>
#include <variant>

namespace vantelor {

namespace {

std::optional<TrackSyncMetadata> read_track_sync(const std::filesystem::path& folder) {
  auto text = read_regular_file(folder / "track_sync.json", kSmallRecordFileLimit);
  if (!text) return std::nullopt;
  auto parsed = track_sync_from_json(*text);
  if (!parsed) return std::nullopt;
  return *parsed;
}

bool is_file(const std::filesystem::path& p) {
  std::error_code ec;
  return std::filesystem::is_regular_file(p, ec);
}

}  // namespace

std::vector<AudioTrack> CaptureAudio::tracks() const {
  std::vector<AudioTrack> out;
  if (mic) out.push_back(*mic);
  if (system) out.push_back(*system);
  return out;
}

double track_offset(std::optional<std::int64_t> track_start_ms, std::optional<std::int64_t> screen_start_ms,
                    double video_length, std::optional<double> track_length) {
  if (track_start_ms && screen_start_ms) return static_cast<double>(*track_start_ms - *screen_start_ms) / 1000.0;
  if (track_length) return video_length - *track_length;
  return 0;
}

CaptureAudio find_capture_audio(const std::filesystem::path& folder, double video_length) {
  const auto sync = read_track_sync(folder);
  auto place = [&](const char* name, std::optional<std::int64_t> start) -> std::optional<AudioTrack> {
    const auto wav = folder / name;
    if (!is_file(wav)) return std::nullopt;
    // A track with its own start time needs no probe.
    if (start && sync) return AudioTrack{wav, track_offset(start, sync->screen_start_offset_ms, video_length, std::nullopt)};
    return AudioTrack{wav, track_offset(start, std::nullopt, video_length, probe_media_duration(wav))};
  };
  CaptureAudio audio;
  audio.mic = place("mic_audio.wav", sync ? sync->mic_start_offset_ms : std::nullopt);
  audio.system = place("audio.wav", sync ? sync->system_audio_start_offset_ms : std::nullopt);
  return audio;
}

}  // namespace vantelor
