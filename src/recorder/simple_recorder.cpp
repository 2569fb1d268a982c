#include "recorder/simple_recorder.h"
#include "base/path_quote.h"

#include "recorder/frame_timer.h"
#include "recorder/frame_writer.h"
#include "recorder/frame_stream.h"
#include "recorder/fragmented_video.h"
#include "recorder/recorder_child.h"
#include "recorder/recording_priority.h"
#include "ffmpeg/encoder_choice.h"
#include "ffmpeg/ffmpeg_path.h"
#include "base/completion.h"
#include "base/logger.h"
#include "recorder/capture_size.h"
#include "ffmpeg/output_check.h"

#include <unistd.h>

#include <algorithm>
#include <mutex>

namespace vantelor {
namespace {

// How long the first frame and each audio source's readiness may take before the start fails.
constexpr auto kFirstFrameLimit = std::chrono::milliseconds(5050);
constexpr auto kAudioReadyTimeout = std::chrono::milliseconds(3000);

std::int64_t whole_ms_since(std::chrono::steady_clock::time_point from, std::chrono::steady_clock::time_point to) {
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(to - from).count();
  return std::max<std::int64_t>(ms, 0);
}

// The recorder's frame handler, plus the wake-up of the start's first-frame wait.
class FirstFrameSignal final : public CaptureHandler {
 public:
  FirstFrameSignal(CaptureHandler& inner, GuardedFlag& ready, Completion& first)
      : inner_(inner), ready_(ready), first_(first) {}
  Status on_frame_arrived(CaptureFrame& frame, bool& stop) override {
    Status handled = inner_.on_frame_arrived(frame, stop);
    if (!signalled_) {
      std::lock_guard lock(ready_.mutex);
      signalled_ = ready_.value;
    }
    if (signalled_) first_.set();
    return handled;
  }
  void on_closed() override { inner_.on_closed(); }
  bool stop_requested() override { return inner_.stop_requested(); }
  // The grabs keep the recording's own pace, not the backend's default.
  std::chrono::steady_clock::time_point next_grab(std::chrono::steady_clock::time_point last) override {
    return inner_.next_grab(last);
  }
  bool frame_wanted(std::chrono::steady_clock::time_point now) override { return inner_.frame_wanted(now); }

 private:
  CaptureHandler& inner_;
  GuardedFlag& ready_;
  Completion& first_;
  bool signalled_ = false;
};

}  // namespace

const char* recorder_state_name(RecorderState state) {
  switch (state) {
    case RecorderState::Created: return "Created";
    case RecorderState::Preparing: return "Preparing";
    case RecorderState::Prepared: return "Prepared";
    case RecorderState::Recording: return "Recording";
    case RecorderState::Stopped: return "Stopped";
  }
  return "Unknown";
}

std::vector<std::string> recorder_ffmpeg_args(std::uint32_t w, std::uint32_t h, std::uint32_t fps,
                                              const std::vector<std::string>& encoder_args,
                                              const std::string& output_path) {
  const std::uint32_t we = w & ~1u, he = h & ~1u;
  // The frames' size and layout travel in the stream's own header, each frame with its time.
  std::vector<std::string> a = {"-hide_banner", "-nostats", "-f", "matroska", "-i", "pipe:0"};
  if (we != w || he != h) {
    a.push_back("-vf");
    a.push_back(fmt::format("scale={}:{}", we, he));
  }
  // Each frame keeps its own time: one left out to keep up with real time makes the
  // frame before it last longer, and the video its capture's length.
  for (const char* s : {"-fps_mode", "vfr", "-r"}) a.push_back(s);
  a.push_back(std::to_string(fps));
  a.insert(a.end(), encoder_args.begin(), encoder_args.end());
  for (const char* s : {"-pix_fmt", "yuv420p", "-threads", "0", "-g"}) a.push_back(s);
  a.push_back(std::to_string(2 * fps));
  for (const std::string& s : fragmented_output_args()) a.push_back(s);
  a.push_back("-y");
  a.push_back(output_path);
  return a;
}

FrameFormat recording_frame_format(PixelOrder capture_order) {
  return FrameFormat{capture_order, FrameEncoding::Yuv420p};
}

namespace {

// An area is cut out of its monitor's frames, at its place relative to the monitor.
std::optional<CropRect> area_crop(const CaptureTarget& target) {
  const auto* area = std::get_if<AreaTarget>(&target);
  if (!area) return std::nullopt;
  CropRect crop{area->x, area->y, area->width, area->height};
  crop.x = static_cast<std::int32_t>(std::int64_t{area->x} - area->monitor.x);
  crop.y = static_cast<std::int32_t>(std::int64_t{area->y} - area->monitor.y);
  LOG_INFO("Area crop: global ({}, {}) → monitor-relative ({}, {})", area->x, area->y, crop.x, crop.y);
  return crop;
}

// The frames FFmpeg reads are the crop's size, or the source's; nothing is clamped
// here: what lies outside the source comes out black.
std::pair<std::uint32_t, std::uint32_t> frame_size_for(const std::optional<CropRect>& crop, std::uint32_t source_w,
                                                       std::uint32_t source_h) {
  if (!crop) return {source_w, source_h};
  const CropRect& c = *crop;
  if (c.x < 0 || c.y < 0 || std::int64_t{c.x} + c.width > source_w || std::int64_t{c.y} + c.height > source_h) {
    LOG_WARN("Area crop {}x{} at ({}, {}) extends past the {}x{} source frame; the part outside will come out black",
             c.width, c.height, c.x, c.y, source_w, source_h);
  }
  LOG_INFO("Area capture: cropping to {}x{} at ({}, {}) in the frame buffer", c.width, c.height, c.x, c.y);
  return {c.width, c.height};
}

struct RecordingPlan {
  std::uint32_t source_w = 0, source_h = 0;
  std::uint32_t width = 0, height = 0;  // what FFmpeg reads
  bool cropped = false;
  bool mic = false;
  bool system_audio = false;
  std::uint32_t even_width() const { return width & ~1u; }
  std::uint32_t even_height() const { return height & ~1u; }
  bool scaling() const { return even_width() != width || even_height() != height; }
};

void log_recording_plan(const RecordingPlan& p) {
  if (p.mic) LOG_INFO("[SimpleRecorder] Microphone will be recorded to mic_audio.wav");
  if (p.system_audio) LOG_INFO("[SimpleRecorder] System audio will be recorded to audio.wav");
  if (p.scaling()) LOG_INFO("Video filter: scale={}:{}", p.even_width(), p.even_height());
  if (p.cropped) {
    LOG_INFO("Recording area: source {}x{} -> cropped {}x{} -> output {}x{}", p.source_w, p.source_h, p.width,
             p.height, p.even_width(), p.even_height());
  } else if (p.scaling()) {
    LOG_INFO("Recording with scaling: {}x{} -> {}x{}", p.source_w, p.source_h, p.even_width(), p.even_height());
  } else {
    LOG_INFO("Recording at native resolution: {}x{}", p.source_w, p.source_h);
  }
}

// What went wrong, then the system's cause when there is one.
Failure failed_with_cause(const std::string& what, const std::string& cause) {
  return fail(cause.empty() ? what : what + ": " + cause);
}

Outcome<std::vector<std::string>> choose_encoder(const RecorderSettings& settings,
                                                 const std::filesystem::path& ffmpeg) {
  if (settings.encoder_args) return *settings.encoder_args;
  Outcome<EncoderChoice> choice = select_recording_encoder(ffmpeg);
  if (!choice) return failed_with_cause("No H.264 encoder available", choice.error());
  return choice->args;
}

}  // namespace

Outcome<std::unique_ptr<SimpleRecorder>> SimpleRecorder::create(
    const std::filesystem::path& output_path, std::uint32_t fps, std::optional<std::string> mic_device,
    std::optional<std::string> system_audio_device, const CaptureTarget& target,
    std::shared_ptr<SharedTrackSync> track_sync, std::optional<Clock::time_point> sync_reference,
    RecorderSettings settings) {
  LOG_INFO("Creating SimpleRecorder @ {}fps -> {}", fps, output_path.string());
  if (!settings.capture) return fail("No capture backend");
  auto r = std::make_unique<SimpleRecorder>(Key{});
  r->settings_ = std::move(settings);
  r->output_path_ = output_path;
  if (output_path.has_parent_path()) r->output_dir_ = output_path.parent_path();
  r->fps_ = fps;
  r->mic_device_ = std::move(mic_device);
  r->track_sync_ = std::move(track_sync);
  r->sync_reference_ = sync_reference;
  // Until the timer runs, the capture still grabs no faster than the recording's rate.
  r->latest_frame_->take_interval_ns.store(1'000'000'000 / std::int64_t{fps});
  r->crop_ = area_crop(target);

  if (auto measured = r->measure_capture(target); !measured) return fail(measured.error());
  const std::filesystem::path ffmpeg =
      r->settings_.ffmpeg_path.empty() ? find_ffmpeg_path() : std::filesystem::path(r->settings_.ffmpeg_path);
  LOG_INFO("Using FFmpeg at: {}", quoted_path(ffmpeg));
  log_recording_plan(RecordingPlan{r->source_width_, r->source_height_, r->width_, r->height_, r->crop_.has_value(),
                                   r->mic_device_.has_value(), system_audio_device.has_value()});
  auto encoder = choose_encoder(r->settings_, ffmpeg);
  if (!encoder) return fail(encoder.error());
  const std::vector<std::string>& encoder_args = *encoder;
  LOG_INFO("Using encoder: {}", encoder_args.size() > 1 ? encoder_args[1] : std::string("(default)"));
  if (auto spawned = r->spawn_encoder(ffmpeg, encoder_args); !spawned) return fail(spawned.error());
  if (system_audio_device) r->attach_system_audio();
  return r;
}

Status SimpleRecorder::measure_capture(const CaptureTarget& target) {
  auto item = capture_item_for(target, *settings_.capture);
  if (!item) return fail(item.error());
  item_ = *item;
  auto size = detect_capture_size(target, *item_, *settings_.capture);
  if (!size) return fail(size.error());
  std::tie(source_width_, source_height_) = *size;
  LOG_INFO("Source capture size: {}x{}", source_width_, source_height_);
  std::tie(width_, height_) = frame_size_for(crop_, source_width_, source_height_);
  const std::uint32_t we = width_ & ~1u, he = height_ & ~1u;
  if (we != width_ || he != height_) {
    LOG_INFO("Will scale {}x{} -> {}x{} for H.264 compatibility", width_, height_, we, he);
  }
  return done();
}

// FFmpeg runs from here on, waiting for frames on its standard input.
Status SimpleRecorder::spawn_encoder(const std::filesystem::path& ffmpeg,
                                     const std::vector<std::string>& encoder_args) {
  format_ = recording_frame_format(settings_.capture->pixel_order());
  auto spawned = EncoderChild::spawn(
      ffmpeg, recorder_ffmpeg_args(width_, height_, fps_, encoder_args, output_path_.string()));
  if (!spawned) return failed_with_cause("Failed to spawn FFmpeg", spawned.error());
  ffmpeg_ = std::move(*spawned);
  ffmpeg_path_ = ffmpeg;
  stdin_fd_ = ffmpeg_->take_stdin();
  if (const StderrDrain* drain = ffmpeg_->stderr_drain()) drain_ = *drain;
  return done();
}

void SimpleRecorder::attach_system_audio() {
  if (!settings_.audio.make_system_audio) {
    LOG_WARN("[SimpleRecorder] System audio requested but no system-audio recorder is available");
    return;
  }
  system_audio_ = settings_.audio.make_system_audio();
  LOG_INFO("[SimpleRecorder] WASAPI file recorder initialized");
}

SimpleRecorder::SimpleRecorder(Key) {}

SimpleRecorder::~SimpleRecorder() {
  stop();
  (void)finalize();
  release_threads();
  ffmpeg_.reset();
  lent_frames_->clear();  // FFmpeg is gone: nothing reads the lent pages any more
  stdin_fd_.reset();
  if (system_audio_) system_audio_->stop_file_recording();
  system_audio_.reset();
}

bool SimpleRecorder::encoder_ended() const { return ffmpeg_ && ffmpeg_->has_exited(); }

// Every thread this recorder started ends here, whatever state it reached.
void SimpleRecorder::release_threads() {
  {
    std::lock_guard lock(stop_flag_->mutex);
    stop_flag_->value = true;
  }
  mic_stop_->store(true);
  if (mic_) mic_->join();
  if (timer_thread_.joinable()) timer_thread_.join();
  if (writer_thread_.joinable()) join_writer_bounded();
  if (capture_thread_.joinable()) capture_thread_.join();
}

void SimpleRecorder::start_capture_thread(const CaptureTarget& target) {
  CaptureContext ctx{latest_frame_, first_frame_ready_, size_warned_, stride_logged_, width_,
                     height_,       crop_,              stop_flag_,  format_};
  const bool by_hwnd = std::holds_alternative<WindowByHwndTarget>(target);
  const char* label = target_label(target);
  CaptureBackend* capture = settings_.capture;
  const CaptureItem item = *item_;
  first_frame_->reset();
  capture_thread_ = std::thread([ctx, label, by_hwnd, capture, item, first = first_frame_] {
    (void)raise_thread_for_recording();  // the capture's own helpers start from here and inherit it
    if (by_hwnd) {
      const std::int64_t hwnd = std::get<WindowItem>(item).window;
      LOG_INFO("[SimpleRecorder] Starting capture for window HWND: {}", hwnd);
      if (!capture->window_exists(hwnd)) {
        LOG_ERROR("[SimpleRecorder] Window HWND {} is not valid at capture start (window closed)", hwnd);
        return;
      }
      if (!capture->is_capturable_window(hwnd)) {
        LOG_ERROR("[SimpleRecorder] Window HWND {} failed the capture validity test at capture start", hwnd);
        return;
      }
      LOG_INFO("[SimpleRecorder] Window HWND {} validated, starting capture...", hwnd);
    } else if (const auto* m = std::get_if<MonitorItem>(&item)) {
      LOG_INFO("[SimpleRecorder] Starting capture for monitor with HMONITOR: {}", m->display_id);
    }
    LOG_INFO("Capture settings: cursor excluded, 8-bit RGBA, default dirty-region handling");
    LOG_INFO("{} capture thread started", label);
    FrameHandler frames(ctx);
    FirstFrameSignal handler(frames, *ctx.first_frame_ready, *first);
    if (auto ran = capture->run_capture(item, handler); !ran) LOG_ERROR("{} capture failed: {}", label, ran.error());
    LOG_INFO("{} capture thread ended", label);
  });
}

Status SimpleRecorder::wait_for_first_frame() {
  LOG_INFO("Waiting for first frame...");
  if (first_frame_->wait_for(kFirstFrameLimit)) return done();
  return fail("Timeout waiting for first frame");
}

void SimpleRecorder::prepare_audio() {
  LOG_INFO("[SYNC] Pre-initializing audio recording...");
  if (system_audio_ && output_dir_) {
    if (auto prepared = system_audio_->prepare_file_recording(*output_dir_ / "audio.wav"); !prepared) {
      LOG_WARN("[SYNC] Failed to prepare WASAPI file recording: {}", prepared.error());
    } else {
      LOG_INFO("[SYNC] WASAPI file recording prepared, waiting for ready...");
      if (auto ready = system_audio_->wait_file_recording_ready(kAudioReadyTimeout); !ready) {
        LOG_WARN("[SYNC] WASAPI initialization timeout or error: {}", ready.error());
        system_audio_->stop_file_recording();
      } else {
        LOG_INFO("[SYNC] WASAPI ready!");
      }
    }
  }
  if (mic_device_) {
    auto mic_step = [&]() -> Status {
      if (!output_dir_) return fail("No output directory set");
      if (!settings_.audio.make_mic) return fail("No microphone recorder on this platform");
      const auto path = *output_dir_ / "mic_audio.wav";
      LOG_INFO("[MIC_FILE] Preparing mic file recording to: {}", path.string());
      mic_stop_->store(false);
      mic_ = settings_.audio.make_mic();
      if (auto started = mic_->start_thread(*mic_device_, path, mic_stop_); !started) return started;
      LOG_INFO("[SYNC] Mic file recording prepared, waiting for ready...");
      if (auto ready = mic_->wait_ready(kAudioReadyTimeout); !ready) {
        LOG_WARN("[SYNC] Mic initialization timeout or error: {}", ready.error());
        mic_stop_->store(true);
      } else {
        LOG_INFO("[SYNC] Mic ready!");
      }
      return done();
    };
    if (auto prepared = mic_step(); !prepared) {
      LOG_WARN("[SYNC] Failed to prepare mic file recording: {}", prepared.error());
    }
  }
  LOG_INFO("[SYNC] All audio sources pre-initialized, recorder prepared");
}

Status SimpleRecorder::prepare(const CaptureTarget& target) {
  if (state_ != RecorderState::Created) return fail("Recorder already prepared or recording");
  LOG_INFO("Preparing SimpleRecorder...");
  state_ = RecorderState::Preparing;
  try {
    start_capture_thread(target);
  } catch (const std::system_error& e) {
    return fail(std::string("Failed to start capture thread: ") + e.what());
  }
  if (auto first = wait_for_first_frame(); !first) {
    // Nothing may keep running after a failed start.
    release_threads();
    return first;
  }
  LOG_INFO("First frame ready");
  prepare_audio();
  state_ = RecorderState::Prepared;
  return done();
}

Status SimpleRecorder::start(const CaptureTarget& target) {
  if (state_ == RecorderState::Created) {
    if (auto prepared = prepare(target); !prepared) return prepared;
  }
  if (state_ != RecorderState::Prepared) return fail("Recorder not prepared. Call prepare() first");
  if (!stdin_fd_.valid()) return fail("No stdin");
  auto input = std::make_shared<FdFrameInput>(stdin_fd_.release());
  const std::uint64_t frame_length = frame_byte_length(format_, width_, height_);
  auto queue = std::make_shared<FrameQueue>(frame_queue_entry_bound(fps_),
                                            frame_queue_byte_bound(frame_length, fps_, kRecordingQueueByteCeiling));

  const Clock::time_point t0 = Clock::now();
  recording_start_ = t0;
  const Clock::time_point reference = sync_reference_.value_or(t0);
  LOG_INFO("[SYNC] Sending synchronized start signals to all audio sources...");
  if (system_audio_) signal_system_audio_start(reference);
  if (mic_device_) signal_mic_start(reference);
  // Frame 0 shows the screen at T0: the video's start is T0, not the moment start returns.
  if (track_sync_) {
    std::lock_guard lock(track_sync_->mutex);
    track_sync_->value.screen_start_offset_ms = whole_ms_since(reference, t0);
  }
  LOG_INFO("[SYNC] All start signals sent at {}ns", t0.time_since_epoch().count());

  if (auto threads = start_frame_threads(t0, std::move(queue), std::move(input), frame_length); !threads) {
    return threads;
  }
  if (auto running = check_encoder_still_running(); !running) return running;
  state_ = RecorderState::Recording;
  LOG_INFO("Screen recording started at {}ns", t0.time_since_epoch().count());
  return done();
}

void SimpleRecorder::write_start_offset(std::optional<std::int64_t> TrackSyncMetadata::*field, const char* name,
                                        Clock::time_point reference) {
  const std::int64_t offset = whole_ms_since(reference, Clock::now());
  if (track_sync_) {
    std::lock_guard lock(track_sync_->mutex);
    track_sync_->value.*field = offset;
  }
  LOG_INFO("[SYNC] {} = {}ms", name, offset);
}

void SimpleRecorder::signal_system_audio_start(Clock::time_point reference) {
  if (auto signalled = system_audio_->signal_file_recording_start(); !signalled) {
    LOG_WARN("[SYNC] Failed to signal WASAPI start: {}", signalled.error());
    return;
  }
  write_start_offset(&TrackSyncMetadata::system_audio_start_offset_ms, "system_audio_start_offset_ms", reference);
  LOG_INFO("[SYNC] WASAPI start signal sent");
}

// Only a microphone whose thread is ready and took the start message gets an offset.
void SimpleRecorder::signal_mic_start(Clock::time_point reference) {
  const Status sent = !mic_ || !mic_->has_start_sender() || mic_stop_->load()
                          ? Status(fail("Failed to send mic start signal"))
                          : mic_->send_start();
  if (!sent) {
    LOG_WARN("[SYNC] Failed to signal mic start: {}", sent.error());
    return;
  }
  write_start_offset(&TrackSyncMetadata::mic_start_offset_ms, "mic_start_offset_ms", reference);
  LOG_INFO("[SYNC] Mic start signal sent");
}

Status SimpleRecorder::start_frame_threads(Clock::time_point t0, std::shared_ptr<FrameQueue> queue,
                                           std::shared_ptr<FrameInput> input, std::uint64_t expected_length) {
  const auto interval = std::chrono::microseconds(1'000'000 / fps_);
  try {
    timer_thread_ = std::thread([t0, queue, interval, stop = stop_flag_, latest = latest_frame_, fps = fps_] {
      (void)raise_thread_for_recording();
      frame_timer_loop(t0, queue, interval, stop, latest, fps);
    });
    writer_done_->reset();
    lag_ = std::make_shared<EncoderLag>(fps_, t0);
    FrameTiming timing{frame_stream_header(format_, width_, height_), t0, fps_, lag_, frames_taken_};
    writer_thread_ = std::thread([queue, input, written = frames_written_, done = writer_done_,
                                  lost = encoder_lost_, lent = lent_frames_, expected_length,
                                  timing = std::move(timing)] {
      (void)raise_thread_for_recording();
      FrameWriterStats stats = frame_writer_loop(queue, input, written, expected_length, timing);
      // A failed write means FFmpeg no longer reads: it died or closed its input.
      if (stats.write_failed) lost->store(true);
      *lent = std::move(stats.lent);
      done->set();
    });
  } catch (const std::system_error& e) {
    queue->close_sender();
    queue->close_receiver();
    release_threads();
    return fail(std::string("Failed to start frame threads: ") + e.what());
  }
  return done();
}

// An FFmpeg that already gave up (a refused option, an encoder that cannot open)
// would only turn into an empty file at stop.
Status SimpleRecorder::check_encoder_still_running() {
  if (!ffmpeg_ || !ffmpeg_->has_exited()) return done();
  auto waited = ffmpeg_->wait_for(std::chrono::milliseconds(0));
  const std::optional<ExitInfo> exit = waited ? *waited : std::nullopt;
  release_threads();
  return fail(with_tail("FFmpeg ended at the start of the capture (" +
                        (exit ? exit->text(ExitTextForm::Code) : std::string("unknown")) + ")"));
}

// The writer drains what is queued as long as FFmpeg takes it. When FFmpeg stops
// reading, the writer is stuck in a write; past the stall window FFmpeg is killed,
// the write fails with a broken pipe, and the join returns.
void SimpleRecorder::join_writer_bounded() {
  StallWatchdog watchdog(settings_.watchdog, Clock::now());
  // Wakes the moment the writer ends; the time limit only paces the stall checks.
  while (!writer_done_->wait_for(settings_.watchdog.poll_interval)) {
    if (!ffmpeg_) continue;
    const auto now = Clock::now();
    if (watchdog.poll(now, ffmpeg_->io_bytes()) == StallWatchdog::Verdict::Stalled) {
      LOG_ERROR("FFmpeg did under {} bytes of I/O in {} while taking frames, killing",
                settings_.watchdog.min_progress_bytes, watchdog.window_text());
      ffmpeg_->kill_and_wait();
      stalled_ = true;
      break;
    }
  }
  writer_thread_.join();
}

void SimpleRecorder::stop() {
  if (state_ != RecorderState::Recording) {
    LOG_WARN("Stop called but not recording (state: {})", recorder_state_name(state_));
    return;
  }
  LOG_INFO("Stopping SimpleRecorder");
  state_ = RecorderState::Stopped;
  {
    std::lock_guard lock(stop_flag_->mutex);
    stop_flag_->value = true;
    stop_flag_->raised_at = Clock::now();
  }
  if (system_audio_) {
    LOG_INFO("Stopping WASAPI file recording (system audio)...");
    system_audio_->stop_file_recording();
    LOG_INFO("WASAPI file recording stopped");
  }
  mic_stop_->store(true);
  if (mic_) {
    LOG_INFO("Waiting for mic file recording thread to finish...");
    mic_->join();
    LOG_INFO("Mic file recording thread finished");
  }
  if (timer_thread_.joinable()) {
    LOG_INFO("Waiting for timer thread to finish...");
    timer_thread_.join();
    LOG_INFO("Timer thread finished");
  }
  if (writer_thread_.joinable()) {
    LOG_INFO("Waiting for writer thread to finish...");
    join_writer_bounded();
    LOG_INFO("Writer thread finished - all frames written to FFmpeg");
  }
  if (capture_thread_.joinable()) capture_thread_.join();
  note_audio_losses();
  if (stdin_fd_.valid()) {
    LOG_INFO("Closing FFmpeg stdin to signal end of input");
    stdin_fd_.reset();
  }
}

void SimpleRecorder::note_audio_losses() {
  if (!track_sync_) return;
  std::vector<std::string> notes;
  if (system_audio_) {
    if (std::string note = system_audio_->loss_note(); !note.empty()) notes.push_back("system audio " + note);
  }
  if (mic_) {
    if (std::string note = mic_->loss_note(); !note.empty()) notes.push_back("microphone " + note);
  }
  std::lock_guard lock(track_sync_->mutex);
  track_sync_->audio_notes = std::move(notes);
}

void SimpleRecorder::abort() {
  discarded_ = true;
  if (ffmpeg_) {
    LOG_INFO("Killing FFmpeg: the capture is thrown away");
    ffmpeg_->kill_and_wait();
  }
  stop();
}

std::function<bool()> SimpleRecorder::encoder_failure() const {
  return [lost = encoder_lost_, drain = drain_] { return lost->load() || (drain && drain->write_failed()); };
}

std::function<bool()> SimpleRecorder::encoder_behind() const {
  return [lag = lag_, done = writer_done_] { return lag && !done->is_set() && lag->behind(Clock::now()); };
}

std::string SimpleRecorder::with_tail(const std::string& text) const {
  return text + ". Last output:\n" + format_ffmpeg_tail(drain_ ? &*drain_ : nullptr);
}

Status SimpleRecorder::finish(RecordingOutcome outcome) {
  outcome_ = std::move(outcome);
  if (outcome_->ok()) return done();
  return fail(outcome_->message);
}

std::string SimpleRecorder::encoder_errors() const {
  if (!drain_) return {};
  drain_->wait_finished(std::chrono::seconds(2));
  std::string text;
  for (const std::string& line : drain_->lines()) text += line + "\n";
  return text;
}

// What a failed capture can still give: the fragments written whole, and with room
// on the disk the ordinary layout the editor and the export read.
void SimpleRecorder::salvage_video() {
  if (auto kept = trim_to_whole_fragments(output_path_); !kept) {
    LOG_WARN("Could not check the end of {}: {}", quoted_path(output_path_.string()), kept.error());
    return;
  }
  put_index_first("The video of the failed capture");
}

void SimpleRecorder::put_index_first(const char* whose) {
  if (settings_.ending && settings_.ending->load()) {
    LOG_WARN("{} stays fragmented: the program is ending, and the copy with its index first could not finish in time",
             whose);
    return;
  }
  if (auto rewritten = rewrite_with_index_first(ffmpeg_path_, output_path_, settings_.ending); !rewritten) {
    LOG_WARN("{} stays fragmented, which plays all the same: {}", whose, rewritten.error());
  }
}

// FFmpeg exited 0, yet a refused write, a missing or an empty file is no video.
// Once it is a video, the index-first copy is only an improvement: the fragmented
// file is whole and is what the capture keeps whenever the copy cannot be made.
Status SimpleRecorder::seal_video() {
  if (auto written = check_ffmpeg_output(output_path_, encoder_errors()); !written) {
    auto whole = trim_to_whole_fragments(output_path_);
    const char* kept = whole && *whole > 0 ? "; recording.mp4 keeps the video up to its last whole fragment" : "";
    return fail(with_tail("FFmpeg could not write its output: " + written.error() + kept));
  }
  put_index_first("The video");
  return done();
}

Status SimpleRecorder::finalize() {
  LOG_INFO("Finalizing");
  if (outcome_) {
    // Decided once; a repeat only reports it again.
    if (outcome_->ok()) LOG_INFO("Finalized: {} frames written to FFmpeg", frames_written_->load());
    return outcome_->ok() ? done() : Status(fail(outcome_->message));
  }
  if (stdin_fd_.valid()) {
    LOG_INFO("Closing FFmpeg stdin before finalize");
    stdin_fd_.reset();
  }
  using Reason = RecordingOutcome::Reason;
  const std::string stall_text = fmt::format("FFmpeg stopped making progress (under {} bytes of I/O in {})",
                                             settings_.watchdog.min_progress_bytes,
                                             StallWatchdog(settings_.watchdog, Clock::now()).window_text());
  // The fragments written before the kill stay playable; the last one may be lost.
  const std::string stall_message =
      with_tail(stall_text + "; FFmpeg was killed and the video keeps only its whole fragments");
  const bool had_child = ffmpeg_ != nullptr;
  // A failure of FFmpeg itself, after what it wrote has been saved as far as it goes.
  const auto failed = [&](Reason reason, std::string message) {
    if (frames_written_->load() > 0 && !discarded_) salvage_video();
    return finish({reason, std::move(message)});
  };
  if (ffmpeg_) {
    std::unique_ptr<EncoderChild> child = std::move(ffmpeg_);
    StallWatchdog watchdog(settings_.watchdog, Clock::now());
    for (;;) {
      // Returns the moment FFmpeg exits; the limit only paces the watchdog.
      auto waited = child->wait_for(settings_.watchdog.poll_interval);
      if (!waited) return finish({Reason::WaitFailed, with_tail("Wait failed")});
      if (auto exit = *waited) {
        lent_frames_->clear();  // FFmpeg has read all it will
        if (stalled_) return failed(Reason::EncoderStalled, stall_message);
        LOG_INFO("FFmpeg exited: {}", exit->text(ExitTextForm::Code));
        if (!exit->success()) {
          return failed(Reason::EncoderExited, with_tail("FFmpeg exited with " + exit->text(ExitTextForm::Code)));
        }
        break;
      }
      const auto now = Clock::now();
      const std::uint64_t io = child->io_bytes();
      const auto verdict = watchdog.poll(now, io);
      if (verdict == StallWatchdog::Verdict::Stalled) {
        LOG_ERROR("FFmpeg did under {} bytes of I/O in {} ({}s into finalize), killing",
                  settings_.watchdog.min_progress_bytes, watchdog.window_text(), watchdog.seconds_since_start(now));
        child->kill_and_wait();
        return failed(Reason::EncoderStalled, stall_message);
      }
      if (verdict == StallWatchdog::Verdict::Report) {
        LOG_INFO("Still waiting for FFmpeg to finalize ({}s elapsed, {} bytes of I/O)",
                 watchdog.seconds_since_start(now), io);
      }
    }
  }
  const std::uint64_t written = frames_written_->load();
  if (written == 0) {
    return finish({Reason::Empty, with_tail("No frames were written to FFmpeg - the recording is empty")});
  }
  if (had_child) {
    if (auto sealed = seal_video(); !sealed) return finish({Reason::WriteFailed, sealed.error()});
  }
  LOG_INFO("Finalized: {} frames written to FFmpeg", written);
  return finish({Reason::Completed, {}});
}

}  // namespace vantelor
