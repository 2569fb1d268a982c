#pragma once
// What FFmpeg jobs on front-end paths share (export, muxing, GIF, compression):
// the media-path check, the error-output collector with its line channel, the
// statistics-line and "-progress" parsers, and the progress payload.
#include "base/json.h"
#include "process/child_process.h"
#include "base/outcome.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace vantelor {

// ---- path check -------------------------------------------------------------

using ExtensionList = std::vector<std::string>;
const ExtensionList& video_extensions();  // mp4 webm mov mkv avi
const ExtensionList& audio_extensions();  // aac mp3 wav m4a ogg flac
const ExtensionList& gif_extensions();    // gif

// Checks a path from a page before it goes on an FFmpeg command line: not empty,
// none of the refused characters, an allowed extension, and absolute (so neither a
// protocol URL like "concat:" nor an option like "-y" can pass).
Status validate_media_path(std::string_view path, const ExtensionList& allowed);

// An input argument FFmpeg reads as a local file whatever its characters.
std::string ffmpeg_file_arg(std::string_view path);

// ---- error-output collector -------------------------------------------------

constexpr std::size_t kCollectorMaxLineBytes = 1000;

// The collector's line channel: one sender (the collector thread), one receiver (the job).
class StderrLineChannel {
 public:
  void send(std::string line);
  void close();
  // The next waiting line, without waiting.
  std::optional<std::string> try_recv();
  // Waits up to `limit` for a line; nothing when none came or the channel closed.
  std::optional<std::string> recv_for(std::chrono::milliseconds limit);
  bool closed() const;

 private:
  mutable std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<std::string> lines_;  // guarded by mutex_
  bool closed_ = false;            // guarded by mutex_
};

// The job's side: the receiving end and the collector thread, which the job may join
// once FFmpeg has exited. Dropping it without a join leaves the thread to finish on
// its own (it holds only the shared channel).
class StderrCollector {
 public:
  StderrCollector(std::shared_ptr<StderrLineChannel> channel, std::thread thread)
      : channel_(std::move(channel)), thread_(std::move(thread)) {}
  StderrCollector(StderrCollector&&) = default;
  StderrCollector& operator=(StderrCollector&&) = default;
  ~StderrCollector();

  StderrLineChannel& channel() { return *channel_; }
  void join();

 private:
  std::shared_ptr<StderrLineChannel> channel_;
  std::thread thread_;
};

// Starts the collector thread on a job child's stderr pipe (it owns the pipe from now on).
Outcome<StderrCollector> spawn_stderr_collector(UniqueFd pipe);

// The collector's read loop: lines ended by CR or LF, decoded, trimmed, non-empty,
// each cut to 1000 bytes.
void read_collector_lines(int fd, const std::function<void(std::string)>& on_line);

// Reads a child's output to its end, splitting at CR or LF (progress lines end in
// CR); empty lines are skipped and at most keep_bytes of a line are kept.
void for_each_output_line(int fd, std::size_t keep_bytes, const std::function<void(const std::string&)>& on_raw);

// Every line waiting now, oldest first, joined by line feeds; "" without a channel.
std::string collect_stderr_tail(StderrLineChannel* channel);

// ---- progress -----------------------------------------------------------------

struct ProgressSample {
  std::uint32_t frame = 0;
  float fps = 0;  // 0 when the line gives none
  bool operator==(const ProgressSample&) const = default;
};

// "frame=  120 fps= 29.97 q=..." -> {120, 29.97}; nothing without a frame number.
std::optional<ProgressSample> parse_ffmpeg_progress(std::string_view line);

// The key=value blocks of "-progress pipe:1", one report per "progress=" line.
struct ProgressReport {
  std::uint32_t frame = 0;
  float fps = 0;
  std::optional<std::int64_t> out_time_us;  // "out_time_us" (also "out_time_ms", which is microseconds too)
  std::optional<double> speed;              // "speed=1.5x"
  bool ended = false;                       // "progress=end"
};

class ProgressReader {
 public:
  // Feeds one line; answers the report when the line closes a block.
  std::optional<ProgressReport> feed(std::string_view line);

 private:
  ProgressReport current_;
};

// The payload of "export-progress", "gif-progress" and "compress-progress".
struct ExportProgress {
  std::uint32_t current_frame = 0;
  std::uint32_t total_frames = 0;
  float percentage = 0;
  std::string stage;
  float fps = 0;
  std::optional<std::string> session_id;
};
// Keys in order currentFrame, totalFrames, percentage, stage, fps, sessionId; floats
// in their shortest float text, non-finite and absent as null.
Json to_json_value(const ExportProgress& progress);

// A 32-bit float as JSON in its shortest text (29.97, not 29.969999313354492).
Json float_json(float value);

}  // namespace vantelor
