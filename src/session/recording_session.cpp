#include "session/recording_session.h"
#include "base/os_error.h"
#include "ffmpeg/ffprobe.h"
#include "ffmpeg/ffmpeg_path.h"
#include "ffmpeg/encoder_choice.h"

#include "session/capture_in_progress.h"
#include "session/encoder_watch.h"
#include "base/log_text.h"

#include "app/app.h"
#include "app/app_state.h"
#include "app/event_hub.h"
#include "app/runtime.h"
#include "platform/platform.h"
#include "session/active_recording.h"
#include "session/capture_options.h"
#include "session/failure_marker.h"
#include "session/recording_ids.h"
#include "session/saving_progress.h"
#include "session/session_dependencies.h"
#include "session/thumbnail.h"
#include "process/tool_process.h"
#include "base/path_quote.h"
#include "base/logger.h"
#include "recorder/frame_timer.h"

#include <sys/stat.h>

#include <cerrno>
#include <algorithm>
#include <chrono>
#include <future>
#include <memory>
#include <thread>

namespace vantelor {

namespace {

using SteadyClock = std::chrono::steady_clock;

std::uint64_t unix_ms(std::chrono::system_clock::time_point t) {
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
  return ms < 0 ? 0 : static_cast<std::uint64_t>(ms);
}

std::int64_t elapsed_ms(SteadyClock::time_point from, SteadyClock::time_point to) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(to - from).count();
}

void emit_saving_progress(App& app, const char* phase, int progress, int overall) {
  Json payload = Json::object();
  payload["phase"] = phase;
  payload["progress"] = progress;
  payload["overall_progress"] = overall;
  app.events.emit("saving-progress", payload);
}

// Window titles end up in bug reports with the log; keep only their start.
std::string options_for_log(const RecordingOptions& options) {
  RecordingOptions copy = options;
  if (copy.target_window && copy.target_window->size() > 24) {
    copy.target_window = take_first_chars(*copy.target_window, 24) + "…";
  }
  return "RecordingOptions " + to_json_value(copy).dump();
}

// Holds the slot reserved from the check until the capture is stored, and frees
// it when the start fails on the way.
class SlotReservation {
 public:
  SlotReservation(AppState& state, std::shared_ptr<ActiveRecording> placeholder)
      : state_(state), placeholder_(std::move(placeholder)) {}
  ~SlotReservation() {
    if (!placeholder_) return;
    std::lock_guard lock(state_.active_recording_mutex);
    if (state_.active_recording == placeholder_) state_.active_recording.reset();
  }
  void fill(std::shared_ptr<ActiveRecording> capture) {
    std::lock_guard lock(state_.active_recording_mutex);
    state_.active_recording = std::move(capture);
    placeholder_.reset();
  }

 private:
  AppState& state_;
  std::shared_ptr<ActiveRecording> placeholder_;
};

// Removes the folder a failed start created: it holds nothing but the start's own
// files, and left behind it would be listed as a capture that cannot be played.
class FolderUndo {
 public:
  explicit FolderUndo(std::filesystem::path folder) : folder_(std::move(folder)) {}
  ~FolderUndo() {
    if (folder_.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
    if (ec) LOG_WARN("[RECORDING] Could not remove the folder of the failed start: {}", ec.message());
  }
  void keep() { folder_.clear(); }

 private:
  std::filesystem::path folder_;
};

// Takes the capture out of the slot when its id matches; puts any other back.
// `ended_by_core`: the core stops it by itself, and keeps the outcome for the page.
Outcome<std::shared_ptr<ActiveRecording>> take_capture(AppState& state, const std::string& id,
                                                              const char* tag, bool ended_by_core = false) {
  std::lock_guard lock(state.active_recording_mutex);
  const auto& slot = state.active_recording;
  if (!slot || slot->starting) {
    if (tag) LOG_ERROR("[{}] No active recording found for ID: {}", tag, log_text(id));
    return fail("Recording not found: " + id);
  }
  if (slot->recording_id != id) {
    if (tag) LOG_ERROR("[{}] ID mismatch! requested={}, active={}", tag, log_text(id), slot->recording_id);
    return fail("Different recording is active");
  }
  std::shared_ptr<ActiveRecording> capture = std::move(state.active_recording);
  state.active_recording.reset();
  // Only the capture stopped last may still take its webcam upload: the page sends
  // it right after the stop, and any older id is someone else's guess.
  state.stopped_recording_ids.assign(1, id);
  if (ended_by_core) state.ended_capture = std::make_shared<EndedCapture>(EndedCapture{id, std::nullopt});
  return capture;
}

// Takes the recorder out; its meters are stopped on the way (they run only as
// long as the capture does).
std::unique_ptr<SimpleRecorder> take_recorder(RecorderSlot& slot) {
  std::unique_ptr<CaptureLevelMeters> meters;
  std::unique_ptr<SimpleRecorder> recorder;
  {
    std::lock_guard lock(slot.mutex);
    meters = std::move(slot.meters);
    recorder = std::move(slot.recorder);
  }
  if (meters) meters->stop();
  return recorder;
}

}  // namespace

namespace {

void log_start_options(const RecordingOptions& options) {
  LOG_INFO("Starting recording with options: {}", options_for_log(options));
  LOG_INFO("[RECORDING] Audio settings from options: include_system_audio={}, include_microphone={}, audio_device={}",
           options.include_system_audio, options.include_microphone,
           options.audio_device ? "Some(\"" + *options.audio_device + "\")" : std::string("None"));
}

// Null when a capture holds the slot already.
std::unique_ptr<SlotReservation> reserve_capture_slot(AppState& state) {
  auto placeholder = std::make_shared<ActiveRecording>();
  placeholder->starting = true;
  {
    std::lock_guard lock(state.active_recording_mutex);
    if (state.active_recording) return nullptr;
    state.active_recording = placeholder;
  }
  return std::make_unique<SlotReservation>(state, std::move(placeholder));
}

// The target found once, from one listing of the monitors and (when the mode needs
// it) the windows, in the session's words and in the recorder's.
struct FoundTarget {
  ResolvedTarget resolved;
  CaptureTarget target;
};

Outcome<FoundTarget> find_capture_target(App& app, const RecordingOptions& options) {
  SystemBackend* system = app.platform.system.get();
  CaptureBackend* capture = app.platform.capture.get();
  TargetLists lists{[&] { return system ? system->enumerate_monitors() : std::vector<MonitorInfo>{}; },
                    [&] {
                      return capture ? capture->list_capture_windows()
                                     : WindowListResult(fail("no capture backend"));
                    }};
  auto resolution = resolve_capture_target(options, lists);
  if (!resolution) return fail(resolution.error());
  ResolvedTarget resolved = std::move(*resolution);
  CaptureTarget target = to_recorder_target(resolved, options.capture_mode, options.windows_hwnd);
  // Refused here, before a folder exists, rather than by the recorder after.
  if (auto valid = validate_capture_request(options.fps, target); !valid) return fail(valid.error());
  return FoundTarget{std::move(resolved), std::move(target)};
}

Status create_capture_folder(App& app, const std::filesystem::path& folder) {
  return app.runtime.run_blocking([&]() -> Status {
    std::error_code ec;
    std::filesystem::create_directories(folder.parent_path(), ec);
    if (ec) return fail(os_error_text(ec));
    // A capture is the user's alone: its screen, voice and keys.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return fail(os_error_text(errno));
    if (::chmod(folder.c_str(), 0700) != 0) return fail(os_error_text(errno));
    return done();
  });
}

struct RunningRecorder {
  std::unique_ptr<SimpleRecorder> recorder;
  std::unique_ptr<CaptureLevelMeters> meters;
};

// Builds the recorder and its meters and starts them. A failed start releases the
// recorder right here, which ends every thread it or the meters started.
Outcome<RunningRecorder> start_screen_recorder(App& app, const RecordingOptions& options,
                                                      const ActiveRecording& active, const CaptureTarget& target,
                                                      SteadyClock::time_point sync_reference) {
  const std::optional<std::string> mic_device =
      options.include_microphone && options.audio_device ? options.audio_device : std::nullopt;
  LOG_INFO("Using SimpleRecorder with timer-based guaranteed FPS");
  std::optional<std::string> system_device;
  if (options.include_system_audio) {
    LOG_INFO("System audio capture enabled (WASAPI loopback)");
    system_device = "default";
  }
  for (int attempt = 1;; ++attempt) {
    auto created = SimpleRecorder::create(active.capture_folder / "recording.mp4", options.fps, mic_device,
                                          system_device, target, active.track_sync, sync_reference,
                                          recorder_settings_for(app));
    if (!created) return fail("Failed to create recorder: " + created.error());
    RunningRecorder running{std::move(*created), nullptr};
    running.meters = start_level_meters(app, mic_device, options.include_system_audio);
    Status started = running.recorder->start(target);
    if (started) return running;
    if (attempt == 1 && running.recorder->encoder_ended()) {
      // The remembered encoder no longer works with this machine (a driver gone):
      // choose again and start once more.
      LOG_WARN("[RECORDING] FFmpeg ended at start; choosing the encoder again: {}", started.error());
      encoder_memory_for(app).forget();
      continue;
    }
    return fail("Failed to start capture: " + started.error());
  }
}

// Cursor positions are taken from frame 0 (T0) on, relative to the target.
Status start_input_trackers(App& app, ActiveRecording& active, const CursorGeometry& geometry,
                            const RecordingOptions& options, std::optional<SteadyClock::time_point> t0) {
  active.trackers = make_input_trackers(app);
  if (auto cursor = active.trackers->start_cursor(geometry, options.capture_mode, options.fps, t0); !cursor) {
    active.trackers->stop_discarding("");
    return fail("Failed to start cursor tracking: " + cursor.error());
  }
  LOG_INFO("Cursor tracking started with actual video dimensions: {}x{}, offset: ({}, {}), scale_factor: {:.2f}",
           geometry.width, geometry.height, geometry.offset_x, geometry.offset_y, geometry.scale);
  if (auto keyboard = active.trackers->start_keyboard(); !keyboard) {
    active.trackers->stop_discarding("");
    return fail("Failed to start keyboard tracking: " + keyboard.error());
  }
  LOG_INFO("Keyboard tracking started");
  return done();
}

// The screen track begins at frame 0 (T0): its offset and the start time both
// refer to that instant, so audio, cursor and webcam line up with the video.
std::uint64_t note_screen_start(SharedTrackSync& track_sync, SteadyClock::time_point sync_reference,
                                std::optional<SteadyClock::time_point> t0) {
  const SteadyClock::time_point screen_start = t0.value_or(SteadyClock::now());
  const auto wall_now = std::chrono::system_clock::now();
  const auto wall_start = wall_now - std::chrono::duration_cast<std::chrono::system_clock::duration>(
                                         SteadyClock::now() - screen_start);
  const std::uint64_t start_ms = unix_ms(wall_start);
  std::lock_guard lock(track_sync.mutex);
  track_sync.value.reference_timestamp_ms = start_ms;
  track_sync.value.screen_start_offset_ms = elapsed_ms(sync_reference, screen_start);
  return start_ms;
}

}  // namespace

Outcome<StartRecordingResult> start_recording(App& app, const RecordingOptions& options) {
  using R = StartRecordingResult;
  log_start_options(options);
  std::unique_ptr<SlotReservation> reservation = reserve_capture_slot(app.state);
  if (!reservation) return fail("A recording is already in progress");

  auto found = find_capture_target(app, options);
  if (!found) return fail(found.error());
  const FoundTarget target = std::move(*found);

  const std::string label = folder_label_for(options.capture_mode, resolved_window_title(target.resolved),
                                             options.target_window);
  const std::string id = allocate_recording_id(app.state.recordings_root, label);
  const std::filesystem::path folder = app.state.recordings_root / id;
  if (auto created = create_capture_folder(app, folder); !created) {
    if (says_disk_full(created.error())) return fail(std::string(kDiskFullStartText) + " (" + created.error() + ")");
    return fail("Failed to create output directory: " + created.error());
  }
  FolderUndo undo(folder);
  app.runtime.run_blocking([&] { write_capture_in_progress(folder, id); });
  auto reserve = app.runtime.run_blocking([&] { return TrackReserve::take(folder); });
  if (!reserve) return fail(reserve.error());

  const SteadyClock::time_point sync_reference = SteadyClock::now();
  auto active = std::make_shared<ActiveRecording>();
  active->recording_id = id;
  active->capture_folder = folder;
  active->reserve = std::move(*reserve);
  auto started = start_screen_recorder(app, options, *active, target.target, sync_reference);
  if (!started) return fail(started.error());
  RunningRecorder running = std::move(*started);
  const std::optional<SteadyClock::time_point> t0 = running.recorder->recording_start();
  const CursorGeometry geometry = cursor_geometry(target.resolved);
  if (auto tracking = start_input_trackers(app, *active, geometry, options, t0); !tracking) {
    return fail(tracking.error());
  }
  const std::uint64_t start_ms = note_screen_start(*active->track_sync, sync_reference, t0);

  std::function<bool()> encoder_failed = running.recorder->encoder_failure();
  std::function<bool()> encoder_behind = running.recorder->encoder_behind();
  {
    std::lock_guard lock(active->recorder->mutex);
    active->recorder->recorder = std::move(running.recorder);
    active->recorder->meters = std::move(running.meters);
  }
  undo.keep();
  reservation->fill(active);
  const SteadyClock::time_point captured_from = t0.value_or(SteadyClock::now());
  watch_encoder(app, id, std::move(encoder_failed), std::move(encoder_behind),
                [reserve = active->reserve, captured_from] {
                  reserve->grow_for(std::chrono::duration_cast<std::chrono::milliseconds>(SteadyClock::now() -
                                                                                         captured_from));
                });
  LOG_INFO("Recording started: {} (FPS: {}, Resolution: {}x{}, start_timestamp_ms: {})", id, options.fps,
           geometry.width, geometry.height, start_ms);
  return R{id, start_ms};
}

namespace {

// The recorder stopped and its video finished; a failure when it is no finished
// video.
struct FinishedVideo {
  Status encoded = done();
  // The video's length as the recorder wrote it: a constant-rate stream of this many
  // frames. It only decides the still's seek (one second in, or the first frame).
  double written_seconds = 0.0;
};

// Every frame the video will hold once the frames due by now are written.
std::uint64_t frames_due_now(const SimpleRecorder& recorder) {
  const std::optional<SteadyClock::time_point> t0 = recorder.recording_start();
  if (!t0) return 0;
  const auto elapsed = std::chrono::duration_cast<std::chrono::microseconds>(SteadyClock::now() - *t0);
  return due_frame_index(recorder.fps(), elapsed) + 1;
}

FinishedVideo finish_video(App& app, RecorderSlot& slot, const std::filesystem::path& video) {
  FinishedVideo finished;
  std::unique_ptr<SimpleRecorder> recorder = take_recorder(slot);
  if (!recorder) return finished;
  {
    // A drain that ends within the first look sends nothing more than before.
    DrainProgressWatch drain(
        frames_due_now(*recorder), [&r = *recorder] { return r.frames_taken(); },
        [&app](int progress, int overall) { emit_saving_progress(app, "encoding", progress, overall); });
    recorder->stop();
  }
  finished.written_seconds = static_cast<double>(recorder->frames_taken()) / recorder->fps();
  emit_saving_progress(app, "encoding", 50, 25);
  finished.encoded =
      app.runtime.run_blocking([&app, &video, r = std::move(recorder)]() mutable -> Status {
        try {
          Status outcome = r->finalize();
          if (r->outcome() && r->outcome()->reason == RecordingOutcome::Reason::EncoderExited) {
            // The encoder itself failed: the next capture chooses it afresh.
            encoder_memory_for(app).forget();
          }
          // The recorder has checked what FFmpeg wrote; a file that still has no
          // index is no finished video all the same.
          if (outcome && inspect_video_moov(video)) {
            outcome = fail(r->with_tail("FFmpeg exited without finishing the video (recording.mp4 has no moov box)"));
          }
          r.reset();
          if (!outcome && says_disk_full(outcome.error())) {
            return fail(std::string(kDiskFullCaptureText) + " Failed to finalize encoding: " + outcome.error());
          }
          if (!outcome) return fail("Failed to finalize encoding: " + outcome.error());
          return done();
        } catch (const std::exception& e) {
          return fail(std::string("Failed to wait for encoder: ") + e.what());
        }
      });
  return finished;
}

// The lengths and the still are each their own child program and read only the
// finished media files, so they run side by side while the trackers write their
// file. The still goes into place only at its turn, after "track_sync.json".
struct MediaProbes {
  std::future<std::optional<double>> mic_seconds;
  std::future<std::optional<double>> system_seconds;
  // A failed capture's video plays up to its last whole fragment: its timing says so.
  std::future<std::optional<double>> video_seconds;
  std::future<Outcome<PendingThumbnail>> still;  // only for a finished video
};

MediaProbes start_media_probes(App& app, const std::filesystem::path& folder, const FinishedVideo& finished) {
  const std::filesystem::path video = folder / "recording.mp4";
  const std::string ffmpeg = find_ffmpeg_path().string();
  const std::optional<std::filesystem::path> ffprobe = ffprobe_beside(ffmpeg);
  auto probe = [ffprobe](const std::filesystem::path& media) -> std::optional<double> {
    if (!ffprobe) return std::nullopt;
    return probe_media_duration(*ffprobe, media);
  };
  auto seconds_of = [&](const char* name) {
    return app.runtime.spawn_blocking([probe, media = folder / name]() -> std::optional<double> {
      std::error_code ec;
      if (!std::filesystem::exists(media, ec)) return std::nullopt;
      return probe(media);
    });
  };
  MediaProbes probes{seconds_of("mic_audio.wav"), seconds_of("audio.wav"), seconds_of("recording.mp4"), {}};
  if (finished.encoded) {
    probes.still = app.runtime.spawn_blocking([video, folder, ffmpeg, seconds = finished.written_seconds] {
      return take_thumbnail_frame(video, folder / "thumbnail.jpg", ffmpeg, seconds);
    });
  }
  return probes;
}

std::optional<std::uint64_t> to_ms(std::optional<double> seconds) {
  if (!seconds) return std::nullopt;
  return duration_ms_from_seconds(*seconds);
}

void write_track_timing(SharedTrackSync& track_sync, const std::filesystem::path& folder, double video_seconds,
                        std::optional<std::uint64_t> mic_ms, std::optional<std::uint64_t> system_ms) {
  std::lock_guard lock(track_sync.mutex);
  TrackSyncMetadata& sync = track_sync.value;
  sync.screen_duration_ms = duration_ms_from_seconds(video_seconds);
  sync.mic_duration_ms = mic_ms;
  sync.system_audio_duration_ms = system_ms;
  const std::filesystem::path path = folder / "track_sync.json";
  if (auto written = write_track_sync_file(path, sync); !written) {
    LOG_ERROR("[STOP] Failed to write track_sync.json: {}", written.error());
    return;
  }
  LOG_INFO("[STOP] Saved track_sync.json to {}", path.string());
  std::string losses;
  for (const std::string& note : track_sync.audio_notes) losses += "; " + note;
  LOG_INFO("[STOP] Sync metadata: screen={}ms, mic={}ms, system={}ms{}", *sync.screen_duration_ms,
           mic_ms ? std::to_string(*mic_ms) : "None", system_ms ? std::to_string(*system_ms) : "None", losses);
}

// A folder without its marker would pass for a finished capture; its in-progress
// record then stays, so the next start marks it failed.
void mark_capture_failed(const std::filesystem::path& folder, const std::string& failure) {
  if (write_failure_marker(folder, "encoding", failure) ||
      write_failure_marker_over_record(folder, "encoding", failure)) {
    clear_capture_in_progress(folder);
  } else {
    LOG_ERROR("[STOP] The capture failed and its failure marker could not be written: {}", failure);
  }
}

Outcome<StopRecordingResult> stop_recording_as(App& app, const std::string& recording_id,
                                                      bool ended_by_core) {
  using R = StopRecordingResult;
  LOG_INFO("[STOP] Stopping recording - requested ID: {}", log_text(recording_id));
  emit_saving_progress(app, "encoding", 0, 0);
  auto taken = take_capture(app.state, recording_id, "STOP", ended_by_core);
  if (!taken) {
    if (!ended_by_core) {
      if (auto ended = take_ended_capture(app, recording_id)) return std::move(*ended);
    }
    return fail(taken.error());
  }
  std::shared_ptr<ActiveRecording> capture = std::move(*taken);
  LOG_INFO("[STOP] Recording ID matched: {}", recording_id);
  emit_saving_progress(app, "encoding", 10, 5);

  const std::filesystem::path folder = capture->capture_folder;
  const std::filesystem::path video = folder / "recording.mp4";
  const FinishedVideo finished = finish_video(app, *capture->recorder, video);
  // The video is done with the disk: its room goes to the tracks written next.
  if (capture->reserve) capture->reserve->release();
  MediaProbes probes = start_media_probes(app, folder, finished);
  if (!finished.encoded) {
    LOG_ERROR("{}", finished.encoded.error());
    // The cursor, keyboard and timing data are the capture's too; they outlive a
    // video that could not be finished.
    if (capture->trackers) capture->trackers->stop_and_write_metadata(folder);
  } else {
    emit_saving_progress(app, "encoding", 100, 50);
    emit_saving_progress(app, "metadata", 0, 50);
    if (capture->trackers) capture->trackers->stop_and_write_metadata(folder, finished.written_seconds);
    emit_saving_progress(app, "metadata", 100, 60);
  }

  const double video_seconds = probes.video_seconds.get().value_or(0.0);
  const auto mic_ms = to_ms(probes.mic_seconds.get());
  const auto system_ms = to_ms(probes.system_seconds.get());
  write_track_timing(*capture->track_sync, folder, video_seconds, mic_ms, system_ms);
  if (!finished.encoded) {
    mark_capture_failed(folder, finished.encoded.error());
    return fail(finished.encoded.error());
  }

  emit_saving_progress(app, "finalizing", 0, 60);
  Outcome<PendingThumbnail> still = probes.still.get();
  log_recording_thumbnail(folder, still ? still->commit() : Outcome<std::string>(Failure{still.error()}));
  if (app.state.ending_by_signal.load()) {
    // The system ended the process during the capture: nobody stopped it, and it
    // is marked as any capture the application's end cut short.
    mark_capture_cut_short(folder);
  } else {
    clear_capture_in_progress(folder);
  }
  LOG_INFO("Recording stopped: {}", recording_id);
  return R{recording_id, video_seconds, video.string(), 0};
}

}  // namespace

Outcome<StopRecordingResult> stop_recording(App& app, const std::string& recording_id) {
  return stop_recording_as(app, recording_id, false);
}

void end_recording_after_encoder_loss(App& app, const std::string& recording_id) {
  Outcome<StopRecordingResult> outcome = stop_recording_as(app, recording_id, true);
  std::lock_guard lock(app.state.active_recording_mutex);
  auto& ended = app.state.ended_capture;
  // Unset when the page's own stop took the capture first: it has its answer.
  if (ended && ended->id == recording_id && !ended->outcome) ended->outcome = std::move(outcome);
}

Status cancel_recording(App& app, const std::string& recording_id) {
  LOG_INFO("[CANCEL] Canceling recording: {}", log_text(recording_id));
  auto taken = take_capture(app.state, recording_id, nullptr);
  if (!taken) return fail(taken.error());
  std::shared_ptr<ActiveRecording> capture = std::move(*taken);
  {
    std::lock_guard lock(app.state.active_recording_mutex);
    // A cancelled capture gets no webcam upload.
    auto& ids = app.state.stopped_recording_ids;
    ids.erase(std::remove(ids.begin(), ids.end(), recording_id), ids.end());
  }
  if (std::unique_ptr<SimpleRecorder> recorder = take_recorder(*capture->recorder)) {
    LOG_INFO("[CANCEL] Stopping encoder");
    abort_recorder(std::move(recorder));
  }
  if (capture->trackers) capture->trackers->stop_discarding("[CANCEL] ");
  LOG_INFO("[CANCEL] Deleting recording files: {}", capture->capture_folder.string());
  const Status removed = app.runtime.run_blocking([&]() -> Status {
    std::error_code ec;
    std::filesystem::remove_all(capture->capture_folder, ec);
    if (ec) return fail(os_error_text(ec));
    return done();
  });
  if (!removed) return fail("Failed to delete recording files: " + removed.error());
  LOG_INFO("[CANCEL] Recording canceled and files deleted");
  return done();
}

void stop_active_recording_for_exit(App& app) {
  // A start in progress settles within its bounded waits (first frame, audio).
  const auto deadline = SteadyClock::now() + std::chrono::seconds(15);
  std::string id;
  for (;;) {
    {
      std::lock_guard lock(app.state.active_recording_mutex);
      if (!app.state.active_recording) return;
      if (!app.state.active_recording->starting) {
        id = app.state.active_recording->recording_id;
        break;
      }
    }
    if (SteadyClock::now() > deadline) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  LOG_INFO("[STOP] Finishing the running capture before exit: {}", id);
  auto result = stop_recording(app, id);
  if (!result) LOG_ERROR("[STOP] Capture stopped at exit failed: {}", result.error());
}

bool recording_was_stopped(App& app, const std::string& recording_id) {
  std::lock_guard lock(app.state.active_recording_mutex);
  const auto& ids = app.state.stopped_recording_ids;
  return std::find(ids.begin(), ids.end(), recording_id) != ids.end();
}

}  // namespace vantelor
