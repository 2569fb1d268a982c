#pragma once
// Small captures made with Debian's FFmpeg for the edit tests, and readers of what
// the edits wrote (lengths, sizes, one pixel).
#include "export/export_fixture.h"
#include "support/test_support.h"

#include <array>
#include <filesystem>
#include <string>

namespace vantelor::test {

// A video-only capture: top-left quarter red, the rest blue, 30 fps unless asked
// otherwise, a key frame every 15 frames so stream-copy cuts land where asked.
inline std::filesystem::path make_quadrant_video(const std::filesystem::path& path, int width, int height,
                                                 double seconds, bool with_audio = false, int fps = 30) {
  std::filesystem::create_directories(path.parent_path());
  std::vector<std::string> args{"-f", "lavfi", "-i",
                                "color=c=red:s=" + std::to_string(width / 2) + "x" + std::to_string(height / 2) +
                                    ":r=" + std::to_string(fps) + ":d=" + std::to_string(seconds) + ",pad=" + std::to_string(width) + ":" +
                                    std::to_string(height) + ":0:0:blue"};
  if (with_audio)
    args.insert(args.end(), {"-f", "lavfi", "-i", "sine=frequency=440:duration=" + std::to_string(seconds)});
  args.insert(args.end(), {"-c:v", "libx264", "-preset", "ultrafast", "-g", "15", "-pix_fmt", "yuv420p"});
  if (with_audio) args.insert(args.end(), {"-c:a", "aac", "-shortest"});
  args.insert(args.end(), {"-y", path.string()});
  const ProbeResult r = run_ffmpeg(args);
  EXPECT_TRUE(r.exit.success()) << r.err;
  return path;
}

inline double format_seconds(const std::filesystem::path& media) {
  const OJson probe = probe_streams(media);
  if (!probe.is_object() || !probe.contains("format")) return -1;
  return std::stod(probe["format"]["duration"].get<std::string>());
}

inline double video_seconds(const std::filesystem::path& media) {
  const OJson probe = probe_streams(media);
  const OJson* v = stream_of(probe, "video");
  if (!v || !v->contains("duration")) return -1;
  return std::stod((*v)["duration"].get<std::string>());
}

// The video frames ffprobe decodes, counted one by one; -1 when there is no video.
inline int video_frames(const std::filesystem::path& media) {
  const OJson probe = probe_streams(media);
  const OJson* v = stream_of(probe, "video");
  if (!v || !v->contains("nb_read_frames")) return -1;
  return std::stoi((*v)["nb_read_frames"].get<std::string>());
}

// The RGB of one pixel of the frame shown at `seconds`.
inline std::array<int, 3> pixel_at(const std::filesystem::path& media, double seconds, int x, int y) {
  const ProbeResult r = run_ffmpeg({"-ss", std::to_string(seconds), "-i", media.string(), "-frames:v", "1", "-vf",
                                    "format=rgb24,crop=1:1:" + std::to_string(x) + ":" + std::to_string(y), "-f",
                                    "rawvideo", "-pix_fmt", "rgb24", "-"});
  if (r.out.size() < 3) return {-1, -1, -1};
  return {static_cast<unsigned char>(r.out[0]), static_cast<unsigned char>(r.out[1]),
          static_cast<unsigned char>(r.out[2])};
}

inline bool is_red(std::array<int, 3> c) { return c[0] > 200 && c[1] < 60 && c[2] < 60; }
inline bool is_blue(std::array<int, 3> c) { return c[0] < 60 && c[1] < 60 && c[2] > 200; }

// A WAV of a tone that is silent from `from` to `to` seconds.
inline std::filesystem::path make_gapped_tone(const std::filesystem::path& path, double seconds, double from,
                                              double to) {
  return make_wav(path, "aevalsrc='if(between(t," + std::to_string(from) + "," + std::to_string(to) +
                            "),0,0.5*sin(2*PI*440*t))':s=48000:d=" + std::to_string(seconds));
}

// The files of a folder whose names start with `prefix`.
inline std::vector<std::string> names_starting(const std::filesystem::path& folder, const std::string& prefix) {
  std::vector<std::string> out;
  for (const auto& e : std::filesystem::directory_iterator(folder)) {
    const std::string name = e.path().filename().string();
    if (name.rfind(prefix, 0) == 0) out.push_back(name);
  }
  return out;
}

}  // namespace vantelor::test
