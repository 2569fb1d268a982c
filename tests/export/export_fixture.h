#pragma once
// Small media made with Debian's FFmpeg for the export tests: WAVs with known
// tones and silences, a B-frame-free Annex-B H.264 stream cut into access units,
// and readers of what FFmpeg wrote (streams, lengths, silences).
#include "process/child_process.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace vantelor::test {

using OJson = nlohmann::ordered_json;

inline ProbeResult run_ffmpeg(const std::vector<std::string>& args) {
  std::vector<std::string> full{"-hide_banner", "-loglevel", "error"};
  full.insert(full.end(), args.begin(), args.end());
  return run_probe("ffmpeg", full, probe_options(std::chrono::seconds(60)));
}

// An audio file from a lavfi source ("sine=frequency=440:duration=2") with these
// channels and rate, in the format its extension names (16-bit PCM for a WAV).
inline std::filesystem::path make_audio(const std::filesystem::path& path, const std::string& source, int channels,
                                        int rate) {
  std::vector<std::string> args{"-f", "lavfi", "-i", source, "-ac", std::to_string(channels), "-ar", std::to_string(rate)};
  if (path.extension() == ".wav") args.insert(args.end(), {"-c:a", "pcm_s16le"});
  args.insert(args.end(), {"-y", path.string()});
  const ProbeResult r = run_ffmpeg(args);
  EXPECT_TRUE(r.exit.success()) << r.err;
  return path;
}

// A stereo 48 kHz 16-bit WAV, as a capture's voices are.
inline std::filesystem::path make_wav(const std::filesystem::path& path, const std::string& source) {
  return make_audio(path, source, 2, 48000);
}

struct AnnexBChunk {
  std::string bytes;
  bool keyframe = false;
};

// `frames` frames of 64x48 at `fps`, no B-frames, one access-unit delimiter per
// frame so the stream cuts into one chunk per frame as an encoder hands them out.
inline std::vector<AnnexBChunk> make_h264_chunks(const std::filesystem::path& dir, int frames, int fps) {
  const auto path = dir / "stream.h264";
  const ProbeResult r = run_ffmpeg({"-f", "lavfi", "-i", "testsrc2=size=64x48:rate=" + std::to_string(fps), "-frames:v",
                                    std::to_string(frames), "-c:v", "libx264", "-bf", "0", "-g", "15", "-pix_fmt",
                                    "yuv420p", "-x264-params", "aud=1", "-bsf:v", "h264_mp4toannexb", "-f", "h264",
                                    "-y", path.string()});
  EXPECT_TRUE(r.exit.success()) << r.err;
  std::ifstream in(path, std::ios::binary);
  const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<AnnexBChunk> chunks;
  const std::string aud("\x00\x00\x00\x01\x09", 5);
  std::size_t at = data.find(aud);
  while (at != std::string::npos) {
    const std::size_t next = data.find(aud, at + aud.size());
    AnnexBChunk c{data.substr(at, next == std::string::npos ? std::string::npos : next - at), false};
    for (std::size_t i = 0; i + 4 < c.bytes.size(); ++i) {
      if (c.bytes.compare(i, 3, std::string("\x00\x00\x01", 3)) == 0 && (c.bytes[i + 3] & 0x1f) == 5) c.keyframe = true;
    }
    chunks.push_back(std::move(c));
    at = next;
  }
  return chunks;
}

// The types of an MP4's top-level boxes in file order ("ftyp", "moov", "mdat", …).
inline std::vector<std::string> top_level_boxes(const std::filesystem::path& mp4) {
  std::ifstream in(mp4, std::ios::binary);
  std::vector<std::string> types;
  for (;;) {
    unsigned char head[16];
    if (!in.read(reinterpret_cast<char*>(head), 8)) break;
    std::uint64_t size = (std::uint64_t{head[0]} << 24) | (head[1] << 16) | (head[2] << 8) | head[3];
    types.emplace_back(reinterpret_cast<char*>(head + 4), 4);
    std::uint64_t header = 8;
    if (size == 1) {
      if (!in.read(reinterpret_cast<char*>(head + 8), 8)) break;
      size = 0;
      for (int i = 8; i < 16; ++i) size = (size << 8) | head[i];
      header = 16;
    }
    if (size == 0 || size < header) break;  // to the end of the file, or damaged
    in.seekg(static_cast<std::streamoff>(size - header), std::ios::cur);
  }
  return types;
}

inline OJson probe_streams(const std::filesystem::path& media) {
  const ProbeResult r = run_probe("ffprobe", {"-v", "error", "-count_frames", "-show_streams", "-show_format", "-of",
                                              "json", media.string()},
                                  probe_options(std::chrono::seconds(30)));
  return OJson::parse(r.out, nullptr, false);
}

inline const OJson* stream_of(const OJson& probe, const std::string& type) {
  for (const OJson& s : probe["streams"]) {
    if (s["codec_type"] == type) return &s;
  }
  return nullptr;
}

// "2 x 48000" for a stereo 48 kHz audio stream; "none" without one.
inline std::string audio_format_text(const std::filesystem::path& media) {
  const OJson probe = probe_streams(media);
  const OJson* a = stream_of(probe, "audio");
  if (!a) return "none";
  return std::to_string((*a)["channels"].get<int>()) + " x " + (*a)["sample_rate"].get<std::string>();
}

// The silences of the first audio stream: (start, end) pairs, end of file closing the last.
inline std::vector<std::pair<double, double>> silences(const std::filesystem::path& media, double min_seconds = 0.1) {
  const ProbeResult r = run_probe("ffmpeg", {"-hide_banner", "-i", media.string(), "-map", "0:a:0", "-af",
                                             "silencedetect=n=-50dB:d=" + std::to_string(min_seconds), "-f", "null", "-"},
                                  probe_options(std::chrono::seconds(60)));
  std::vector<std::pair<double, double>> out;
  std::size_t at = 0;
  while ((at = r.err.find("silence_start: ", at)) != std::string::npos) {
    const double start = std::stod(r.err.substr(at + 15));
    const std::size_t end_at = r.err.find("silence_end: ", at);
    const double end = end_at == std::string::npos ? -1 : std::stod(r.err.substr(end_at + 13));
    out.emplace_back(start, end);
    at += 15;
  }
  return out;
}

// The loudness (RMS, full scale 1) of the left side, the right side and their
// difference in the first audio stream, decoded as 16-bit stereo; the first and
// last tenth of a second, where the encoder's padding sits, are left out.
struct SideLevels {
  double left = 0;
  double right = 0;
  double difference = 0;
};
inline SideLevels side_levels(const std::filesystem::path& media) {
  const ProbeResult r = run_probe("ffmpeg", {"-v", "error", "-i", media.string(), "-map", "0:a:0", "-f", "s16le", "-acodec",
                                             "pcm_s16le", "-ar", "48000", "-"},
                                  probe_options(std::chrono::seconds(60)));
  const std::size_t frames = r.out.size() / 4;
  const std::size_t skip = 4800;
  double l = 0, rr = 0, d = 0;
  std::size_t n = 0;
  for (std::size_t i = skip; i + skip < frames; ++i, ++n) {
    std::int16_t side[2];
    std::memcpy(side, r.out.data() + i * 4, 4);
    const double a = side[0] / 32768.0, b = side[1] / 32768.0;
    l += a * a;
    rr += b * b;
    d += (a - b) * (a - b);
  }
  if (n == 0) return {};
  return {std::sqrt(l / n), std::sqrt(rr / n), std::sqrt(d / n)};
}

inline double audio_seconds(const std::filesystem::path& media) {
  const OJson probe = probe_streams(media);
  const OJson* a = stream_of(probe, "audio");
  if (!a || !a->contains("duration")) return -1;
  return std::stod((*a)["duration"].get<std::string>());
}

// Whether the log holds `text` and every line holding it names the export's log
// target ("[… INFO vantelor_lib::commands::frame_export src/…] text").
inline bool logged_under_export_target(const std::string& log, const std::string& text) {
  bool found = false;
  std::size_t start = 0;
  while (start < log.size()) {
    std::size_t end = log.find('\n', start);
    if (end == std::string::npos) end = log.size();
    const std::string line = log.substr(start, end - start);
    if (line.find(text) != std::string::npos) {
      const std::size_t close = line.find("] ");
      if (line.find(" vantelor_lib::commands::frame_export ") >= close) return false;
      found = true;
    }
    start = end + 1;
  }
  return found;
}

inline bool logged_under_export_target(const std::vector<std::string>& lines, const std::string& text) {
  std::string log;
  for (const std::string& line : lines) log += line + "\n";
  return logged_under_export_target(log, text);
}

}  // namespace vantelor::test
