#include "session/session_fixture.h"

#include "metadata/metadata_file.h"

#include <cstdlib>
#include <optional>
#include <regex>
#include <unistd.h>

namespace vantelor::test {
namespace {

void expect_metadata(const fs::path& folder, const std::string& mode) {
  auto decoded = decode_metadata_v2(read_text(folder / "metadata.msgpack"));
  ASSERT_TRUE(std::holds_alternative<RecordingMetadataV2>(decoded)) << std::get<DecodeError>(decoded).message;
  const auto& meta = std::get<RecordingMetadataV2>(decoded);
  EXPECT_EQ(meta.version, 2u);
  EXPECT_EQ(meta.recording.capture_mode, std::optional<std::string>(mode));
  // The capture's own frame rate (the fixture records at 30), not a constant.
  EXPECT_EQ(meta.recording.fps, 30u);
}

void expect_no_temporary_files(const fs::path& folder) {
  for (const auto& entry : fs::directory_iterator(folder)) {
    EXPECT_NE(entry.path().extension(), ".tmp") << "left behind: " << entry.path();
  }
}

// The frames the core's latest capture wrote, from its writer's last line.
std::optional<long> last_frames_written(const std::string& log) {
  const std::string mark = "Writer ended: ";
  const std::size_t at = log.rfind(mark);
  if (at == std::string::npos) return std::nullopt;
  return std::stol(log.substr(at + mark.size()));
}

// What every finished capture folder holds, whatever its target. Its length is
// compared with its own frames and timings, not with the time the test waited:
// a loaded machine may write fewer frames than the wall clock would allow.
void expect_complete_folder(const fs::path& folder, std::uint64_t start_ms, const std::string& mode,
                            const std::string& log) {
  expect_metadata(folder, mode);
  const std::string video = probe(folder / "recording.mp4", "stream=codec_name:format=duration");
  EXPECT_NE(video.find("codec_name=h264"), std::string::npos) << video;
  const std::smatch m = [&] {
    std::smatch match;
    std::regex_search(video, match, std::regex("duration=([0-9.]+)"));
    return match;
  }();
  ASSERT_FALSE(m.empty()) << video;
  const double seconds = std::stod(m[1]);
  const std::optional<long> frames = last_frames_written(log);
  ASSERT_TRUE(frames.has_value()) << log;
  EXPECT_GE(*frames, 1);
  // Each frame keeps its own time: a machine too busy for the encoder leaves frames
  // out, and the video then lasts longer than its frames would at 30 a second, never
  // shorter.
  EXPECT_GE(seconds, *frames / 30.0 - 1.0 / 30) << *frames << " frames at 30 fps";

  const std::string sync_text = read_text(folder / "track_sync.json");
  const OJson sync = OJson::parse(sync_text);
  std::vector<std::string> keys;
  for (auto it = sync.begin(); it != sync.end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"reference_timestamp_ms", "screen_start_offset_ms",
                                            "mic_start_offset_ms", "system_audio_start_offset_ms",
                                            "webcam_start_offset_ms", "screen_duration_ms", "mic_duration_ms",
                                            "system_audio_duration_ms", "webcam_duration_ms"}));
  EXPECT_EQ(sync["reference_timestamp_ms"].get<std::uint64_t>(), start_ms);
  EXPECT_GE(sync["screen_start_offset_ms"].get<std::int64_t>(), 0);
  EXPECT_LT(sync["screen_start_offset_ms"].get<std::int64_t>(), 10000);
  EXPECT_NEAR(double(sync["screen_duration_ms"].get<std::uint64_t>()), seconds * 1000, 1.0);
  EXPECT_NE(sync_text.back(), '\n');

  const std::string thumb = probe(folder / "thumbnail.jpg", "stream=codec_name,width");
  EXPECT_NE(thumb.find("codec_name=mjpeg"), std::string::npos) << thumb;
  EXPECT_NE(thumb.find("width=1280"), std::string::npos) << thumb;
  EXPECT_FALSE(fs::exists(folder / "error.json"));
  EXPECT_FALSE(fs::exists(folder / "capture_in_progress.json"));
  expect_no_temporary_files(folder);
}

TEST(RecordingSession, MonitorCaptureEndsAsCompleteFolderAndMisuseIsRefused) {
  SessionCore s;
  ASSERT_TRUE(s.core.started());
  // Nothing runs yet.
  EXPECT_EQ(s.stop("nope").json(), "Recording not found: nope");
  EXPECT_EQ(s.core.invoke("cancel_recording", {{"recordingId", "nope"}}).json(), "Recording not found: nope");

  const auto [id, start_ms] = s.start(monitor_options());
  ASSERT_FALSE(id.empty());
  EXPECT_TRUE(std::regex_match(id, std::regex(R"(\d{4}-\d\d-\d\d_\d\d-\d\d-\d\d,_Monitor)"))) << id;

  const HttpReply second = s.core.invoke("start_recording", {{"options", monitor_options()}});
  EXPECT_EQ(second.status, 400);
  EXPECT_EQ(second.json(), "A recording is already in progress");
  EXPECT_EQ(std::distance(fs::directory_iterator(s.root()), fs::directory_iterator()), 1);

  EXPECT_EQ(s.stop("other").json(), "Different recording is active");
  EXPECT_EQ(s.core.invoke("cancel_recording", {{"recordingId", "other"}}).json(), "Different recording is active");
  for (const char* cmd : {"pause_recording", "resume_recording"}) {
    EXPECT_EQ(s.core.invoke(cmd, {{"recordingId", id}}).status, 400);
  }

  std::this_thread::sleep_for(std::chrono::seconds(3));
  const HttpReply stopped = s.stop(id);
  ASSERT_EQ(stopped.status, 200) << stopped.body << s.core.log();
  const OJson answer = stopped.json();
  EXPECT_EQ(answer["id"], id);
  const auto screen_ms = OJson::parse(read_text(s.root() / id / "track_sync.json"))["screen_duration_ms"];
  EXPECT_NEAR(answer["duration"].get<double>() * 1000, screen_ms.get<double>(), 1.0) << "the video's own length";
  EXPECT_EQ(answer["file_path"], (s.root() / id / "recording.mp4").string());
  EXPECT_EQ(answer["frame_count"], 0);
  expect_complete_folder(s.root() / id, start_ms, "monitor", s.core.log());

  EXPECT_EQ(s.stop(id).json(), "Recording not found: " + id);
  EXPECT_EQ(s.core.invoke("cancel_recording", {{"recordingId", id}}).json(), "Recording not found: " + id);
  EXPECT_EQ(s.core.invoke("is_recording_marked_failed", {{"recordingId", id}}).json(), false);
}

// The bytes of sound a WAV file's header counts so far.
std::uint64_t wav_header_bytes(const fs::path& wav) {
  const std::string h = read_text(wav).substr(0, 44);
  if (h.size() < 44) return 0;
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(h[40 + i]);
  return v;
}

// The seconds of sound a WAV file's header counts so far (its data size over its byte rate).
double wav_header_seconds(const fs::path& wav) {
  std::string h(44, '\0');
  std::ifstream in(wav, std::ios::binary);
  if (!in.read(h.data(), 44)) return 0;
  auto u32 = [&](std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(h[at + i]);
    return v;
  };
  const std::uint32_t byte_rate = u32(28);
  return byte_rate ? double(u32(40)) / byte_rate : 0;
}

TEST(RecordingSession, ACaptureCutOffByAKillIsMarkedFailedAtTheNextStart) {
  fs::path kept;
  std::string id;
  {
    SessionCore s;
    ASSERT_TRUE(s.core.started());
    OJson options = monitor_options();
    options["include_system_audio"] = true;
    id = s.start(options).first;
    ASSERT_FALSE(id.empty());
    // Killed once the header counts a second of sound, and the file holds sound the
    // header does not count yet: how soon that is depends on the machine.
    const fs::path live = s.root() / id / "audio.wav";
    ASSERT_TRUE(wait_until([&] {
      std::error_code ec;
      const std::uint64_t held = fs::file_size(live, ec);
      return !ec && wav_header_seconds(live) >= 1.0 && held > wav_header_bytes(live) + 44;
    }, std::chrono::seconds(60))) << s.core.log();
    s.core.kill_now();
    kept = make_temp_dir("killed-capture");
    fs::copy(s.root() / id, kept / id, fs::copy_options::recursive);
  }
  CoreProcess restarted(with_recording(kept / id));
  ASSERT_TRUE(restarted.started()) << restarted.log();
  EXPECT_EQ(restarted.invoke("is_recording_marked_failed", {{"recordingId", id}}).json(), true);
  const OJson marker = OJson::parse(read_text(restarted.recordings() / id / "error.json"));
  EXPECT_NE(marker["message"].get<std::string>().find("ended during the capture"), std::string::npos);
  EXPECT_FALSE(fs::exists(restarted.recordings() / id / "capture_in_progress.json"));
  // The sound recorded up to the last second or so is counted in its header.
  const fs::path wav = restarted.recordings() / id / "audio.wav";
  const std::string audio = run_output("ffprobe -v error -show_entries format=duration -of csv=p=0 '" +
                                       wav.string() + "'");
  EXPECT_GE(std::atof(audio.c_str()), 1.0) << audio;
  // And the rest of it too: the header now states every whole frame in the file.
  const std::string header = read_text(wav).substr(0, 44);
  auto u32 = [&](std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(header[at + i]);
    return v;
  };
  const std::uint64_t held = fs::file_size(wav) - 44;
  const std::uint64_t frame = static_cast<unsigned char>(header[32]) | static_cast<unsigned char>(header[33]) << 8;
  ASSERT_GT(frame, 0u);
  EXPECT_EQ(u32(40), held / frame * frame) << "the kept copy's header stated " << wav_header_seconds(kept / id / "audio.wav")
                                   << " s of " << double(held) / u32(28) << " s";
  EXPECT_EQ(u32(4), u32(40) + 36);
  fs::remove_all(kept);
}

TEST(RecordingSession, LabelsFollowTheCaptureMode) {
  SessionCore s;
  ASSERT_TRUE(s.core.started());
  OJson area = monitor_options("area");
  // Inside the synthetic source's small frames.
  area["capture_area"] = {{"x", 8}, {"y", 8}, {"width", 32}, {"height", 24}};
  OJson macos = monitor_options("macos_window");
  macos["target_window"] = "My App – Notes 2.0 (beta)";
  const std::pair<OJson, std::string> cases[] = {
      {area, ",_Area"}, {monitor_options("screen"), ",_Recording"}, {macos, ",_My_App__Notes_20_beta"}};
  for (const auto& [options, suffix] : cases) {
    const auto [id, start_ms] = s.start(options);
    ASSERT_FALSE(id.empty());
    EXPECT_NE(id.find(suffix), std::string::npos) << id;
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));
    const HttpReply stopped = s.stop(id);
    ASSERT_EQ(stopped.status, 200) << stopped.body;
    expect_complete_folder(s.root() / id, start_ms, options["capture_mode"].get<std::string>(), s.core.log());
  }
}

TEST(RecordingSession, RefusedStartsLeaveNoFolder) {
  SessionCore s;
  ASSERT_TRUE(s.core.started());
  OJson by_id = monitor_options();
  by_id["target_monitor_id"] = 999;
  OJson zero_fps = monitor_options();
  zero_fps["fps"] = 0;
  OJson hwnd = monitor_options("windows_window");
  hwnd["windows_hwnd"] = 4242;
  OJson no_area = monitor_options("area");
  OJson gap = monitor_options("area");
  gap["capture_area"] = {{"x", 5000}, {"y", 0}, {"width", 100}, {"height", 100}};
  const std::pair<OJson, std::string> cases[] = {
      {by_id, "Monitor with display ID 999 not found"},
      {zero_fps, "Invalid fps: 0"},
      {hwnd, "Window with HWND 4242 not found"},
      {no_area, "Capture area not specified"},
      {gap, "No monitor contains the selected area"},
  };
  for (const auto& [options, text] : cases) {
    const HttpReply r = s.core.invoke("start_recording", {{"options", options}});
    EXPECT_EQ(r.status, 400);
    EXPECT_EQ(r.json(), text);
  }
  OJson missing_fps = monitor_options();
  missing_fps.erase("fps");
  EXPECT_NE(s.core.invoke("start_recording", {{"options", missing_fps}}).json().get<std::string>().find("fps"),
            std::string::npos);
  EXPECT_FALSE(fs::exists(s.root()) && !fs::is_empty(s.root()));
  // The slot is free again after every refusal.
  const auto [id, start_ms] = s.start(monitor_options());
  ASSERT_FALSE(id.empty());
  EXPECT_EQ(s.core.invoke("cancel_recording", {{"recordingId", id}}).json(), nullptr);
}

TEST(RecordingSession, OptionsComeAsAnObjectOrTheirArrayButNeverWithAFieldTwice) {
  SessionCore s;
  ASSERT_TRUE(s.core.started());
  // The text as sent: a parsed object would already have kept only one of the two.
  std::string twice = OJson{{"options", monitor_options()}}.dump();
  twice.insert(twice.find("\"fps\":30") + 8, ",\"fps\":31");
  ASSERT_NE(twice.find("\"fps\":30,\"fps\":31"), std::string::npos) << twice;
  std::string area_twice = OJson{{"options", monitor_options("area")}}.dump();
  const std::string area = R"({"x":0,"y":0,"width":32,"height":24,"width":40})";
  area_twice.replace(area_twice.find("\"capture_area\":null") + 15, 4, area);
  for (const auto& [body, field] : {std::pair{twice, "fps"}, std::pair{area_twice, "width"}}) {
    HttpCall call;
    call.target = "/ipc/start_recording";
    call.body = body;
    call.headers["Content-Type"] = "application/json";
    const HttpReply r = s.core.request(call);
    EXPECT_EQ(r.status, 400);
    EXPECT_EQ(r.json(), std::string("invalid args `options` for command `start_recording`: duplicate field `") +
                            field + "`") << body;
  }
  EXPECT_FALSE(fs::exists(s.root()) && !fs::is_empty(s.root()));

  // The thirteen values in field order start the same capture.
  OJson values = OJson::array();
  const OJson fields = monitor_options();
  for (const auto& [key, value] : fields.items()) {
    if (key != "macos_window_id") values.push_back(value);
  }
  ASSERT_EQ(values.size(), 13u);
  const auto [id, start_ms] = s.start(values);
  ASSERT_FALSE(id.empty());
  EXPECT_NE(id.find(",_Monitor"), std::string::npos);
  EXPECT_EQ(s.core.invoke("cancel_recording", {{"recordingId", id}}).json(), nullptr);
}

TEST(RecordingSession, CancelRemovesTheFolder) {
  SessionCore s;
  ASSERT_TRUE(s.core.started());
  const auto [id, start_ms] = s.start(monitor_options());
  ASSERT_TRUE(fs::is_directory(s.root() / id));
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  const HttpReply r = s.core.invoke("cancel_recording", {{"recordingId", id}});
  EXPECT_EQ(r.status, 200) << r.body;
  EXPECT_EQ(r.json(), nullptr);
  EXPECT_FALSE(fs::exists(s.root() / id));
  EXPECT_EQ(s.stop(id).json(), "Recording not found: " + id);
}

// An FFmpeg that stops reading its frames and never ends by itself, as a hung
// encoder would.
fs::path make_stalled_ffmpeg(const fs::path& dir) {
  return make_fake_ffmpeg(dir, "for a in \"$@\"; do case \"$a\" in *recording.mp4) exec sleep 600;; esac; done\n");
}

TEST(RecordingSession, CancelKillsAStalledEncoderInsteadOfWaitingItOut) {
  const fs::path bin = fs::temp_directory_path() / ("vantelor-stalled-ffmpeg-" + std::to_string(::getpid()));
  fs::remove_all(bin);
  make_stalled_ffmpeg(bin);
  SessionCore s({{"PATH", bin.string() + ":" + std::string(std::getenv("PATH"))}});
  ASSERT_TRUE(s.core.started());
  const auto [id, start_ms] = s.start(monitor_options());
  ASSERT_FALSE(id.empty()) << s.core.log();
  std::this_thread::sleep_for(std::chrono::milliseconds(800));
  const HttpReply r = s.core.invoke("cancel_recording", {{"recordingId", id}});
  EXPECT_EQ(r.status, 200) << r.body;
  EXPECT_FALSE(fs::exists(s.root() / id));
  // Killed by the cancel, not by the stall watchdog after its window ran out.
  EXPECT_EQ(s.core.log().find("of I/O in"), std::string::npos) << s.core.log();
  fs::remove_all(bin);
}

// An FFmpeg whose hardware encoder passes its probe, then loses its device in the
// first capture: from then on the encoder fails its probe too. Probes are logged.
fs::path make_ffmpeg_losing_its_encoder(const fs::path& dir) {
  const std::string gone = (dir / "gone").string();
  return make_fake_ffmpeg(dir, "case \"$*\" in *testsrc*) echo \"$*\" >> '" + (dir / "probes").string() +
                                   "';; esac\n"
                                   "case \" $* \" in *' h264_nvenc '*)\n"
                                   "  [ -e '" + gone + "' ] && { echo 'no device' >&2; exit 1; }\n"
                                   "  for a in \"$@\"; do case \"$a\" in *recording.mp4) touch '" + gone +
                                   "'; cat >/dev/null; echo 'nvenc: device lost' >&2; exit 1;; esac; done\n"
                                   "  exit 0;;\n"
                                   "esac\n");
}

TEST(RecordingSession, TheEncoderChoiceIsRememberedUntilAnEncodeWithItFails) {
  const fs::path bin = fs::temp_directory_path() / ("vantelor-lost-encoder-" + std::to_string(::getpid()));
  fs::remove_all(bin);
  make_ffmpeg_losing_its_encoder(bin);
  SessionCore s({{"PATH", bin.string() + ":" + std::string(std::getenv("PATH"))}});
  ASSERT_TRUE(s.core.started());
  const fs::path memory = s.core.home() / ".local" / "share" / "Vantelor" / "encoder-choice.json";
  auto probes = [&] {
    const std::string text = read_text(bin / "probes");
    return std::count(text.begin(), text.end(), '\n');
  };
  auto capture = [&] {
    const auto [id, start_ms] = s.start(monitor_options());
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    return s.stop(id);
  };

  // First capture: every candidate probed, the hardware encoder taken and remembered,
  // then it fails; the capture reports it and the choice is forgotten.
  const HttpReply failed = capture();
  EXPECT_EQ(failed.status, 400);
  EXPECT_NE(failed.json().get<std::string>().find("nvenc: device lost"), std::string::npos) << failed.body;
  EXPECT_EQ(probes(), 5);
  EXPECT_FALSE(fs::exists(memory));

  // The next capture chooses again and gets the software encoder; the one after
  // that uses the remembered choice without a probe.
  EXPECT_EQ(capture().status, 200);
  EXPECT_EQ(probes(), 10);
  EXPECT_EQ(OJson::parse(read_text(memory))["encoder"], "libx264");
  EXPECT_EQ(capture().status, 200) << s.core.log();
  EXPECT_EQ(probes(), 10);
  fs::remove_all(bin);
}

// A user who opens a picker is about to record: the choice is made then, and the
// capture that follows starts without a probe of its own.
TEST(RecordingSession, OpeningAPickerMakesTheEncoderChoiceBeforeTheCapture) {
  const fs::path bin = fs::temp_directory_path() / ("vantelor-probed-ffmpeg-" + std::to_string(::getpid()));
  fs::remove_all(bin);
  make_fake_ffmpeg(bin, "case \"$*\" in *testsrc*) echo probe >> '" + (bin / "probes").string() + "';; esac\n");
  SessionCore s({{"PATH", bin.string() + ":" + std::string(std::getenv("PATH"))}});
  ASSERT_TRUE(s.core.started());
  auto probes = [&] {
    const std::string text = read_text(bin / "probes");
    return std::count(text.begin(), text.end(), '\n');
  };
  // Without a shell the picker itself may not open; the choice does not wait on it.
  (void)s.core.invoke("open_monitor_picker", {{"systemAudioEnabled", false}});
  ASSERT_TRUE(s.core.wait_for_log("Encoder chosen ahead of the first capture", std::chrono::seconds(60)))
      << s.core.log();
  const auto before = probes();
  EXPECT_GT(before, 0);
  const auto [id, start_ms] = s.start(monitor_options());
  ASSERT_TRUE(s.wait_for_frames()) << s.core.log();
  EXPECT_EQ(s.stop(id).status, 200) << s.core.log();
  EXPECT_EQ(probes(), before);
  fs::remove_all(bin);
}

TEST(RecordingSession, FinalizeFailureWritesTheMarkerAndKeepsTheTimings) {
  const fs::path bin = fs::temp_directory_path() / ("vantelor-fake-ffmpeg-" + std::to_string(::getpid()));
  fs::remove_all(bin);
  make_failing_ffmpeg(bin);
  SessionCore s({{"PATH", bin.string() + ":" + std::string(std::getenv("PATH"))}});
  ASSERT_TRUE(s.core.started());
  const auto [id, start_ms] = s.start(monitor_options());
  ASSERT_FALSE(id.empty()) << s.core.log();
  std::this_thread::sleep_for(std::chrono::milliseconds(800));
  const HttpReply r = s.stop(id);
  EXPECT_EQ(r.status, 400);
  const std::string error = r.json().get<std::string>();
  EXPECT_EQ(error.rfind("Failed to finalize encoding: FFmpeg exited with exit code: 1", 0), 0u) << error;
  EXPECT_NE(error.find("fake encoder: disk full"), std::string::npos) << error;

  const fs::path folder = s.root() / id;
  const std::string marker_text = read_text(folder / "error.json");
  const OJson marker = OJson::parse(marker_text);
  EXPECT_EQ(marker["message"], error);
  EXPECT_EQ(marker["phase"], "encoding");
  EXPECT_TRUE(std::regex_match(marker["failed_at"].get<std::string>(),
                               std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d(\.\d{3}|\.\d{6}|\.\d{9})?\+00:00)")));
  EXPECT_EQ(std::count(marker_text.begin(), marker_text.end(), '\n'), 4);
  EXPECT_EQ(s.core.invoke("is_recording_marked_failed", {{"recordingId", id}}).json(), true);
  // The samples and timings of a failed capture are kept with it.
  expect_metadata(folder, "monitor");
  EXPECT_EQ(OJson::parse(read_text(folder / "track_sync.json"))["reference_timestamp_ms"], start_ms);
  EXPECT_FALSE(fs::exists(folder / "thumbnail.jpg"));
  expect_no_temporary_files(folder);

  EXPECT_EQ(s.core.invoke("is_recording_marked_failed", {{"recordingId", ".."}}).json(),
            "Invalid recording ID: contains invalid characters");
  EXPECT_EQ(s.core.invoke("is_recording_marked_failed", {{"recordingId", "absent"}}).json(), false);
  fs::remove_all(bin);
}

}  // namespace
}  // namespace vantelor::test

namespace vantelor::test {
namespace {

TEST(RecordingSession, AudioTracksGetFilesOffsetsAndDurations) {
  SessionCore s;
  ASSERT_TRUE(s.core.started());
  OJson options = monitor_options();
  options["include_system_audio"] = true;
  options["include_microphone"] = true;
  options["audio_device"] = "synth_mic";
  const auto [id, start_ms] = s.start(options);
  ASSERT_FALSE(id.empty()) << s.core.log();
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  ASSERT_EQ(s.stop(id).status, 200) << s.core.log();
  const fs::path folder = s.root() / id;
  const OJson sync = OJson::parse(read_text(folder / "track_sync.json"));
  for (const char* key : {"mic_start_offset_ms", "system_audio_start_offset_ms", "mic_duration_ms",
                          "system_audio_duration_ms"}) {
    EXPECT_TRUE(sync[key].is_number_integer()) << key << " in " << sync.dump();
  }
  // The audio starts are taken right after frame 0, which is the screen's start.
  EXPECT_GE(sync["mic_start_offset_ms"].get<std::int64_t>(), sync["screen_start_offset_ms"].get<std::int64_t>());
  EXPECT_TRUE(fs::exists(folder / "audio.wav"));
  EXPECT_TRUE(fs::exists(folder / "mic_audio.wav"));
}

}  // namespace
}  // namespace vantelor::test
