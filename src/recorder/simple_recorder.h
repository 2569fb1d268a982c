#pragma once
// recorder/: SimpleRecorder turns captured frames into a video: frame handling,
// the frame timer, the writer, the FFmpeg child and the stall watchdog.
// The screen recorder of one capture. Construction measures the real capture
// size and starts FFmpeg reading raw frames on its standard input; start
// runs the capture until the first frame, readies the audio files, starts them
// back to back with the frame timer and writer; stop and finalize end it under a
// stall watchdog, with one outcome. Used by one thread at a time.
#include "recorder/capture_target.h"
#include "ffmpeg/ffmpeg_path.h"
#include "ffmpeg/ffmpeg_stderr.h"
#include "recorder/frame_handling.h"
#include "recorder/keep_up.h"
#include "recorder/recorder_audio.h"
#include "recorder/stall_watchdog.h"
#include "base/completion.h"
#include "base/outcome.h"
#include "base/unique_fd.h"
#include "metadata/track_sync.h"
#include "platform/capture/capture_backend.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <variant>
#include <vector>

namespace vantelor {

class EncoderChild;
class FrameInput;
class FrameQueue;

enum class RecorderState : std::uint8_t { Created = 0, Preparing = 1, Prepared = 2, Recording = 3, Stopped = 4 };
const char* recorder_state_name(RecorderState state);

// How a recording ended, decided once by the first finalize.
struct RecordingOutcome {
  enum class Reason {
    Completed,       // FFmpeg exited 0 and frames were written
    Empty,           // FFmpeg exited 0 but no frame was written
    EncoderExited,   // FFmpeg exited with another status
    EncoderStalled,  // under 1 MiB of I/O within the stall window; FFmpeg was killed
    WaitFailed,      // the child's state could not be queried
    WriteFailed,     // FFmpeg exited 0, but the finished video could not be written whole
  };
  Reason reason = Reason::Completed;
  std::string message;  // the error text; empty on Completed
  bool ok() const { return reason == Reason::Completed; }
};

// What the recorder needs of the rest of the system; tests swap any part.
struct RecorderSettings {
  CaptureBackend* capture = nullptr;  // not owned; outlives the recorder
  RecorderAudio audio;
  std::string ffmpeg_path;                              // empty: find_ffmpeg_path()
  std::optional<std::vector<std::string>> encoder_args;  // empty: select_recording_encoder()
  WatchdogSettings watchdog;
  // Raised once the program is being ended by the system: the stop starts no copy
  // it could not finish before the exit, and ends one under way. Not owned.
  const std::atomic<bool>* ending = nullptr;
};

// The FFmpeg command line (without the program) for W x H frames at fps, read as a
// stream of timed frames (frame_stream.h) whose header names their layout.
std::vector<std::string> recorder_ffmpeg_args(std::uint32_t width, std::uint32_t height, std::uint32_t fps,
                                              const std::vector<std::string>& encoder_args,
                                              const std::string& output_path);

// What a recording pipes to FFmpeg for a capture of this pixel order: YUV 4:2:0,
// the encoder's format, converted in the core.
FrameFormat recording_frame_format(PixelOrder capture_order);

class SimpleRecorder {
 public:
  using Clock = std::chrono::steady_clock;

  // `target` was found by the caller and passed validate_capture_request with `fps`.
  // A failure says what went wrong, then the system's cause after ": " when there is one.
  static Outcome<std::unique_ptr<SimpleRecorder>> create(
      const std::filesystem::path& output_path, std::uint32_t fps, std::optional<std::string> mic_device,
      std::optional<std::string> system_audio_device, const CaptureTarget& target,
      std::shared_ptr<SharedTrackSync> track_sync, std::optional<Clock::time_point> sync_reference,
      RecorderSettings settings);

  // Releases in any state: stops, finalizes, and joins every thread it started.
  ~SimpleRecorder();
  SimpleRecorder(const SimpleRecorder&) = delete;
  SimpleRecorder& operator=(const SimpleRecorder&) = delete;

  // Prepares (capture, first frame, audio readiness) when still Created, then
  // starts audio and frames back to back. A failure leaves no thread running.
  Status start(const CaptureTarget& target);
  Status prepare(const CaptureTarget& target);
  // Quick; never fails; always returns, even while FFmpeg does not read.
  void stop();
  // For a capture thrown away: FFmpeg's group is killed first, so the frames still
  // queued are dropped instead of encoded, then every thread is joined.
  void abort();
  // Waits for FFmpeg to finish the file under the stall watchdog.
  Status finalize();

  RecorderState state() const { return state_; }
  // FFmpeg has already ended (before finalize took it).
  bool encoder_ended() const;
  std::optional<RecordingOutcome> outcome() const { return outcome_; }
  std::uint32_t width() const { return width_; }
  std::uint32_t height() const { return height_; }
  std::uint32_t fps() const { return fps_; }
  std::uint64_t frames_written() const { return frames_written_->load(); }
  // Frames the writer has dealt with, written or left out to keep up.
  std::uint64_t frames_taken() const { return frames_taken_->load(); }
  // T0: frame 0's time, the base of the audio offsets; set by start.
  std::optional<Clock::time_point> recording_start() const { return recording_start_; }
  // True once FFmpeg stops taking frames while the capture runs (it died or closed
  // its input), or said it can no longer write the video (a full disk); callable
  // from any thread, for as long as the caller keeps it.
  std::function<bool()> encoder_failure() const;
  // True while the encoder is more than a second behind real time (keep_up.h);
  // callable from any thread once the recording has started.
  std::function<bool()> encoder_behind() const;
  // `text` followed by FFmpeg's last output, as the failure texts carry it.
  std::string with_tail(const std::string& text) const;

 private:
  struct Key {};  // only create() makes one

 public:
  explicit SimpleRecorder(Key);

 private:
  // Construction, in its order: the item and the frame size, then FFmpeg.
  Status measure_capture(const CaptureTarget& target);
  Status spawn_encoder(const std::filesystem::path& ffmpeg, const std::vector<std::string>& encoder_args);
  void attach_system_audio();
  // The start's steps after the preparation.
  void signal_system_audio_start(Clock::time_point reference);
  void signal_mic_start(Clock::time_point reference);
  void write_start_offset(std::optional<std::int64_t> TrackSyncMetadata::*field, const char* name,
                          Clock::time_point reference);
  Status start_frame_threads(Clock::time_point t0, std::shared_ptr<FrameQueue> queue,
                             std::shared_ptr<FrameInput> input, std::uint64_t expected_length);
  Status check_encoder_still_running();

  Status wait_for_first_frame();
  void prepare_audio();
  void start_capture_thread(const CaptureTarget& target);
  void join_writer_bounded();
  void release_threads();
  // Hands the audio tracks' loss notes to the track timing record, for the stop.
  void note_audio_losses();
  Status finish(RecordingOutcome outcome);
  // FFmpeg's error output so far, every kept line; waits briefly for the drain's end.
  std::string encoder_errors() const;
  Status seal_video();
  void salvage_video();
  // The index-first copy, where it can be made; the fragmented video plays without
  // it, so a copy that cannot be made only leaves one log line saying why.
  void put_index_first(const char* whose);

  // immutable after create()
  RecorderSettings settings_;
  std::filesystem::path output_path_;
  std::filesystem::path ffmpeg_path_;  // the encoder's; it also writes the finished layout
  std::optional<std::filesystem::path> output_dir_;
  std::uint32_t fps_ = 0;
  std::uint32_t source_width_ = 0;  // the frames the capture delivers
  std::uint32_t source_height_ = 0;
  std::uint32_t width_ = 0;  // the frames FFmpeg reads
  std::uint32_t height_ = 0;
  std::optional<CropRect> crop_;
  FrameFormat format_{};
  std::optional<CaptureItem> item_;
  std::optional<std::string> mic_device_;
  std::shared_ptr<SharedTrackSync> track_sync_;
  std::optional<Clock::time_point> sync_reference_;

  // shared with the capture, timer and writer threads
  std::shared_ptr<LatestFrameSlot> latest_frame_ = std::make_shared<LatestFrameSlot>();
  std::shared_ptr<GuardedFlag> first_frame_ready_ = std::make_shared<GuardedFlag>();
  std::shared_ptr<std::atomic<bool>> size_warned_ = std::make_shared<std::atomic<bool>>(false);
  std::shared_ptr<std::atomic<bool>> stride_logged_ = std::make_shared<std::atomic<bool>>(false);
  std::shared_ptr<GuardedFlag> stop_flag_ = std::make_shared<GuardedFlag>();
  std::shared_ptr<std::atomic<bool>> mic_stop_ = std::make_shared<std::atomic<bool>>(false);
  std::shared_ptr<std::atomic<std::uint64_t>> frames_written_ = std::make_shared<std::atomic<std::uint64_t>>(0);
  std::shared_ptr<std::atomic<std::uint64_t>> frames_taken_ = std::make_shared<std::atomic<std::uint64_t>>(0);
  std::shared_ptr<EncoderLag> lag_;  // set by start, before the writer exists
  std::shared_ptr<Completion> writer_done_ = std::make_shared<Completion>();
  std::shared_ptr<Completion> first_frame_ = std::make_shared<Completion>();
  std::shared_ptr<std::atomic<bool>> encoder_lost_ = std::make_shared<std::atomic<bool>>(false);
  // Frames FFmpeg's pipe may still read from when the writer ended; kept until FFmpeg has exited.
  // Written by the writer thread before it ends, then by the owner after the join.
  std::shared_ptr<std::vector<SharedFrame>> lent_frames_ = std::make_shared<std::vector<SharedFrame>>();

  // owner's thread only
  RecorderState state_ = RecorderState::Created;
  std::unique_ptr<EncoderChild> ffmpeg_;
  std::optional<StderrDrain> drain_;  // outlives the child: the failure texts carry its tail
  UniqueFd stdin_fd_;  // FFmpeg's standard input until start hands it to the writer
  std::unique_ptr<SystemAudioFileSource> system_audio_;
  std::unique_ptr<MicFileSource> mic_;
  std::thread capture_thread_;
  std::thread timer_thread_;
  std::thread writer_thread_;
  std::optional<Clock::time_point> recording_start_;
  bool stalled_ = false;  // the watchdog killed FFmpeg during stop
  bool discarded_ = false;  // aborted: the video is thrown away, nothing of it is saved
  std::optional<RecordingOutcome> outcome_;
};

}  // namespace vantelor
