// Whole export sessions against the real core over its real transport, with
// Debian's FFmpeg as the session's child.
#include "export/export_fixture.h"
#include "support/core_process.h"
#include "support/test_support.h"
#include "support/tiny_disk.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include <fstream>
#include <future>

namespace vantelor::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class ChunkExport : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    core_ = new CoreProcess();
    chunks_ = new std::vector<AnnexBChunk>(make_h264_chunks(media_.path(), 30, 30));
  }
  static void TearDownTestSuite() {
    delete core_;
    delete chunks_;
  }

  static Json settings(const fs::path& output, Json audio_config = nullptr) {
    return Json{{"output_path", output.string()}, {"width", 64},     {"height", 48},
                {"fps", 30},                     {"audio_path", nullptr}, {"audio_config", audio_config}};
  }
  static HttpReply init(const Json& settings, Json id = nullptr, std::uint32_t total = 30) {
    return core_->invoke("init_chunk_export", {{"settings", settings}, {"totalChunks", total}, {"sessionId", id}});
  }
  static Json pairs(std::size_t from, std::size_t to) {
    Json out = Json::array();
    for (std::size_t i = from; i < to; ++i) {
      Json bytes = Json::array();
      for (unsigned char c : (*chunks_)[i].bytes) bytes.push_back(c);
      out.push_back(Json{bytes, (*chunks_)[i].keyframe});
    }
    return out;
  }
  // The same batch with the bytes as multipart parts.
  static HttpReply batch_out_of_band(std::size_t from, std::size_t to, const Json& id) {
    const std::string boundary = "exportboundary";
    Json list = Json::array();
    std::string parts;
    for (std::size_t i = from; i < to; ++i) {
      list.push_back(Json{Json{{"$bytes", i - from}}, (*chunks_)[i].keyframe});
      parts += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"b" + std::to_string(i - from) +
               "\"\r\n\r\n" + (*chunks_)[i].bytes + "\r\n";
    }
    const std::string args = Json{{"chunks", list}, {"sessionId", id}}.dump();
    const std::string body = "--" + boundary + "\r\nContent-Disposition: form-data; name=\"args\"\r\n\r\n" + args +
                             "\r\n" + parts + "--" + boundary + "--\r\n";
    return core_->request(HttpCall{"POST", "/ipc/write_encoded_chunks_batch", body,
                                   {{"Content-Type", "multipart/form-data; boundary=" + boundary}}, true, true});
  }
  // The FFmpeg child writing this partial file.
  static pid_t ffmpeg_writing(const std::string& partial) {
    for (const auto& entry : fs::directory_iterator("/proc")) {
      const std::string name = entry.path().filename().string();
      if (name.find_first_not_of("0123456789") != std::string::npos) continue;
      std::ifstream in(entry.path() / "cmdline", std::ios::binary);
      const std::string cmdline((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      if (cmdline.find(partial) != std::string::npos && cmdline.find("pipe:0") != std::string::npos) {
        return std::stoi(name);
      }
    }
    return -1;
  }

  // A failed test must not leave sessions that use up the limit for the next ones.
  void TearDown() override {
    for (const char* id : {"s1", "bad", "stall", "killed", "busy", "default", "more"}) {
      core_->invoke("cancel_chunk_export", {{"sessionId", id}});
    }
    for (int i = 0; i < 10; ++i) core_->invoke("cancel_chunk_export", {{"sessionId", "id" + std::to_string(i)}});
  }

  static TempDir media_;
  static CoreProcess* core_;
  static std::vector<AnnexBChunk>* chunks_;
  TempDir dir_{core_->recordings()};  // a folder where the exports may go
};
TempDir ChunkExport::media_;
CoreProcess* ChunkExport::core_ = nullptr;
std::vector<AnnexBChunk>* ChunkExport::chunks_ = nullptr;

TEST_F(ChunkExport, WholeSessionWithAudioInThePipe) {
  ASSERT_TRUE(core_->started()) << core_->log();
  ASSERT_EQ(chunks_->size(), 30u);
  const fs::path folder = dir_ / "Q&A [draft]";  // a fine folder name: FFmpeg gets an argument vector
  fs::create_directories(folder);
  const fs::path output = folder / "clip.mp4";
  const Json audio{{"system_audio_path", make_wav(dir_ / "audio.wav", "sine=frequency=440:duration=0.8").string()},
                   {"mic_audio_path", nullptr},
                   {"edit_options", Json{{"trim_regions", Json::array()}, {"quick_trim_start", 0},
                                         {"quick_trim_end", 0}, {"speed_regions", Json::array()},
                                         {"volume", 1}, {"original_duration", 1}, {"video_output_duration", 1}}}};
  EventsClient events(*core_, "editor-x");
  const HttpReply started = core_->invoke_as("editor-x", "init_chunk_export",
                                             {{"settings", settings(output, audio)}, {"totalChunks", 30}, {"sessionId", "s1"}});
  ASSERT_EQ(started.status, 200) << started.body;
  EXPECT_EQ(started.json(), "s1");
  EXPECT_TRUE(core_->wait_for_log("audio_in_pipe: true"));

  EXPECT_EQ(core_->invoke("write_encoded_chunks_batch", {{"chunks", pairs(0, 10)}, {"sessionId", "s1"}}).json(), 10);
  EXPECT_EQ(batch_out_of_band(10, 25, "s1").json(), 15);
  EXPECT_EQ(core_->invoke("write_encoded_chunks_batch", {{"chunks", Json::array()}, {"sessionId", "s1"}}).json(), 0);
  EXPECT_EQ(batch_out_of_band(25, 30, "s1").json(), 5);

  const HttpReply finished = core_->invoke("finalize_chunk_export", {{"sessionId", "s1"}});
  ASSERT_EQ(finished.status, 200) << finished.body << core_->log();
  EXPECT_EQ(finished.json(), output.string());

  auto first = events.wait_for("export-progress", 30s);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->at("payload").dump(),
            R"({"currentFrame":30,"totalFrames":30,"percentage":99.0,"stage":"finalizing","fps":0.0,"sessionId":"s1"})");
  std::optional<Json> last;
  while (auto next = events.wait_for("export-progress", 2s)) last = next;
  ASSERT_TRUE(last);
  EXPECT_EQ(last->at("payload")["stage"], "complete");
  EXPECT_EQ(last->at("payload")["percentage"], 100.0);

  const OJson probe = probe_streams(output);
  const OJson* video = stream_of(probe, "video");
  const OJson* aac = stream_of(probe, "audio");
  ASSERT_TRUE(video && aac) << probe.dump();
  EXPECT_EQ((*video)["nb_read_frames"], "30");
  EXPECT_EQ((*aac)["codec_name"], "aac");
  EXPECT_NEAR(std::stod(probe["format"]["duration"].get<std::string>()), 1.0, 0.1);
  EXPECT_FALSE(fs::exists(folder / "clip.partial.mp4"));
  EXPECT_EQ(core_->invoke("finalize_chunk_export", {{"sessionId", "s1"}}).json(), "Chunk export session not found");
  for (const char* line : {"[build_audio_args_for_pipe] inputs: ", "[ChunkExport] Session initialized: ",
                           "[ChunkExport] Finalizing export: ", "[ChunkExport] Export completed: "}) {
    EXPECT_TRUE(logged_under_export_target(core_->log(), line)) << line;
  }
}

// The export's disk fills: FFmpeg may take every chunk and fail only at its trailer,
// exiting 0. Whichever step meets it fails with the cause, and nothing is left
// under the export's name or its partial one.
TEST_F(ChunkExport, AFullDiskFailsTheExportWithTheCause) {
  TinyDisk disk(256 * 1024, 4 * 1024);
  if (!disk.refused().empty()) GTEST_SKIP() << disk.refused();
  // The small disk as a folder of the recordings root, where an export may go.
  const fs::path folder = core_->recordings() / "full-disk";
  fs::create_directories(folder);
  ASSERT_EQ(::mount(disk.path().c_str(), folder.c_str(), nullptr, MS_BIND, nullptr), 0) << std::strerror(errno);
  const fs::path target = folder / "clip.mp4";
  const HttpReply started = init(settings(target), "full");
  ASSERT_EQ(started.status, 200) << started.body;
  std::string failure;
  const HttpReply wrote = core_->invoke("write_encoded_chunks_batch", {{"chunks", pairs(0, 30)}, {"sessionId", "full"}});
  if (wrote.status != 200) {
    failure = wrote.json().get<std::string>();
  } else {
    const HttpReply finished = core_->invoke("finalize_chunk_export", {{"sessionId", "full"}});
    EXPECT_EQ(finished.status, 400) << finished.body;
    failure = finished.json().is_string() ? finished.json().get<std::string>() : finished.body;
    EXPECT_EQ(failure.rfind("FFmpeg muxing failed: ", 0), 0u) << failure;
  }
  EXPECT_NE(failure.find("No space left on device"), std::string::npos) << failure;
  EXPECT_FALSE(fs::exists(target));
  EXPECT_FALSE(fs::exists(folder / "clip.partial.mp4"));
  ::umount2(folder.c_str(), MNT_DETACH);
}

TEST_F(ChunkExport, MusicAndClicksMixInTheVoicesFormat) {
  ASSERT_TRUE(core_->started()) << core_->log();
  struct Case {
    const char* what;
    int voice_channels, voice_rate;
    std::string music;  // a packaged name, or a file made here as "<channels> <rate>"
    const char* expected;
  };
  const Case cases[] = {
      {"packaged music under stereo voices", 2, 48000, "Clarity.mp3", "2 x 48000"},
      {"mono 44.1 kHz music under stereo voices", 2, 48000, "1 44100", "2 x 48000"},
      {"stereo 48 kHz music under a mono 44.1 kHz voice", 1, 44100, "2 48000", "1 x 44100"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path folder = dir_ / ("case" + std::to_string(n++));
    fs::create_directories(folder);
    const fs::path voice = make_audio(folder / "audio.wav", "sine=frequency=440:duration=1", c.voice_channels, c.voice_rate);
    std::string music = c.music;
    if (music.find(' ') != std::string::npos) {
      const int channels = std::stoi(music);
      const int rate = std::stoi(music.substr(music.find(' ') + 1));
      music = make_audio(folder / "music.mp3", "sine=frequency=220:duration=0.5", channels, rate).string();
    }
    const fs::path clicks = make_audio(folder / "clicks.wav", "sine=frequency=2000:duration=0.05", 1, 44100);
    const Json audio{{"system_audio_path", voice.string()},
                     {"mic_audio_path", nullptr},
                     {"edit_options", Json{{"trim_regions", Json::array()}, {"quick_trim_start", 0}, {"quick_trim_end", 0},
                                           {"speed_regions", Json::array()}, {"volume", 1}, {"original_duration", 1},
                                           {"video_output_duration", 1},
                                           {"background_music", {{"enabled", true}, {"path", music}, {"volume", 0.5},
                                                                 {"fade_out_duration", 0}}},
                                           {"click_sound", {{"path", clicks.string()}, {"volume", 1}}}}}};
    const fs::path output = folder / "clip.mp4";
    const HttpReply started = init(settings(output, audio), "s1");
    ASSERT_EQ(started.status, 200) << started.body;
    ASSERT_EQ(core_->invoke("write_encoded_chunks_batch", {{"chunks", pairs(0, 30)}, {"sessionId", "s1"}}).json(), 30);
    const HttpReply finished = core_->invoke("finalize_chunk_export", {{"sessionId", "s1"}});
    ASSERT_EQ(finished.status, 200) << finished.body << core_->log();
    EXPECT_EQ(audio_format_text(output), c.expected);
  }
  // The packaged track was found and mixed in, not left out.
  EXPECT_NE(core_->log().find("Resolved BGM path: Clarity.mp3 -> "), std::string::npos) << core_->log();
}

TEST_F(ChunkExport, StereoSystemTrackStaysStereoWithAMonoMicrophoneInTheMiddle) {
  ASSERT_TRUE(core_->started()) << core_->log();
  const fs::path folder = dir_ / "stereo";
  fs::create_directories(folder);
  // The system track has a tone on its left side only; the microphone a tone of its own.
  const fs::path system = folder / "audio.wav";
  const ProbeResult made = run_ffmpeg({"-f", "lavfi", "-i", "sine=frequency=440:duration=1:sample_rate=48000", "-f", "lavfi",
                                       "-i", "anullsrc=r=48000:cl=mono:d=1", "-filter_complex",
                                       "[0][1]join=inputs=2:channel_layout=stereo", "-c:a", "pcm_s16le", "-y", system.string()});
  ASSERT_TRUE(made.exit.success()) << made.err;
  const fs::path mic = make_audio(folder / "mic_audio.wav", "sine=frequency=660:duration=1", 1, 48000);
  const Json options{{"trim_regions", Json::array()}, {"quick_trim_start", 0}, {"quick_trim_end", 0},
                     {"speed_regions", Json::array()}, {"volume", 1}, {"mic_volume", 1}, {"original_duration", 1},
                     {"video_output_duration", 1}, {"segment_mappings", Json::array({Json{{"timelineStart", 0}, {"timelineEnd", 1},
                     {"sourceStart", 0}, {"sourceEnd", 1}, {"speed", 1}}})}};
  const fs::path output = folder / "clip.mp4";
  const HttpReply started =
      init(settings(output, Json{{"system_audio_path", system.string()}, {"mic_audio_path", mic.string()}, {"edit_options", options}}), "s1");
  ASSERT_EQ(started.status, 200) << started.body;
  ASSERT_EQ(core_->invoke("write_encoded_chunks_batch", {{"chunks", pairs(0, 30)}, {"sessionId", "s1"}}).json(), 30);
  const HttpReply finished = core_->invoke("finalize_chunk_export", {{"sessionId", "s1"}});
  ASSERT_EQ(finished.status, 200) << finished.body << core_->log();
  ASSERT_EQ(audio_format_text(output), "2 x 48000");
  // A full-scale/8 tone has an RMS of 0.0884. The right side holds the microphone
  // alone, at its own level; the sides differ by the system's left tone.
  const SideLevels levels = side_levels(output);
  EXPECT_NEAR(levels.right, 0.0884, 0.009);
  EXPECT_NEAR(levels.difference, 0.0884, 0.009);
  EXPECT_NEAR(levels.left, 0.125, 0.0125);
}

// Every container an export may name finishes; those that carry an index carry it first.
TEST_F(ChunkExport, EachContainerFinishesWithItsIndexFirst) {
  ASSERT_TRUE(core_->started()) << core_->log();
  for (const char* name : {"clip.mp4", "clip.MOV", "clip.mkv"}) {
    const fs::path output = dir_ / name;
    ASSERT_EQ(init(settings(output), "s1").status, 200) << name;
    ASSERT_EQ(core_->invoke("write_encoded_chunks_batch", {{"chunks", pairs(0, 30)}, {"sessionId", "s1"}}).json(), 30);
    const HttpReply finished = core_->invoke("finalize_chunk_export", {{"sessionId", "s1"}});
    ASSERT_EQ(finished.status, 200) << name << finished.body << core_->log();
    const OJson probe = probe_streams(output);
    const OJson* video = stream_of(probe, "video");
    ASSERT_TRUE(video) << name;
    EXPECT_EQ((*video)["nb_read_frames"], "30") << name;
    if (output.extension() == ".mkv") continue;
    const std::vector<std::string> boxes = top_level_boxes(output);
    EXPECT_LT(std::find(boxes.begin(), boxes.end(), "moov"), std::find(boxes.begin(), boxes.end(), "mdat"))
        << name << testing::PrintToString(boxes);
  }
}

TEST_F(ChunkExport, RefusedBeforeAnythingStarts) {
  fs::create_directories(dir_ / "full.mp4");
  test::write_file(dir_ / "full.mp4" / "x", "x");
  const fs::path capture = core_->recordings() / "capture-1";
  fs::create_directories(capture);
  test::write_file(capture / "recording.mp4", "source");
  fs::create_directories(core_->home() / "cron.d");
  struct Case {
    const char* what;
    Json settings;
    std::string error;
  };
  for (const Case& c : std::vector<Case>{
           {"no extension", settings(dir_ / "clip"), "File must have a valid extension"},
           {"webm can't take copied H.264", settings(dir_ / "clip.webm"),
            "Invalid file extension 'webm'. Allowed: [\"mp4\", \"mov\", \"mkv\"]"},
           {"option-like", settings("-y.mp4"), "Path must be an absolute local file path"},
           {"protocol-like", settings("concat:/a.mp4"), "Path must be an absolute local file path"},
           {"capture's own video", settings(capture / "recording.mp4"),
            "Output path is a file of a capture folder: recording.mp4"},
           {"outside the recordings root, never chosen", settings(core_->home() / "cron.d" / "job.mp4"),
            "Access denied: path is outside allowed directories"},
           {"a non-empty folder", settings(dir_ / "full.mp4"),
            "Output file is in use and can't be replaced: Is a directory (os error 21)"},
       }) {
    const HttpReply reply = init(c.settings);
    EXPECT_EQ(reply.status, 400) << c.what;
    EXPECT_EQ(reply.json(), c.error) << c.what;
  }
  EXPECT_EQ(test::read_file(capture / "recording.mp4"), "source");
  EXPECT_TRUE(fs::is_empty(core_->home() / "cron.d"));
  // A speed of 0 would never end the tempo chain; decoding refuses it.
  Json edits{{"trim_regions", Json::array()}, {"quick_trim_start", 0}, {"quick_trim_end", 0},
             {"speed_regions", Json::array({Json{{"start_time", 0}, {"end_time", 1}, {"speed", 0}}})},
             {"volume", 1}, {"original_duration", 1}};
  EXPECT_EQ(init(settings(dir_ / "a.mp4", Json{{"system_audio_path", nullptr}, {"mic_audio_path", nullptr},
                                                 {"edit_options", edits}}))
                .json(),
            "invalid args `settings` for command `init_chunk_export`: invalid value: floating point `0.0`, expected a "
            "speed above 0");
}

TEST_F(ChunkExport, FfmpegFailureQuotesItsWordsAndLeavesNothing) {
  // FFmpeg reads the video pipe before it opens the audio file, so a broken track
  // shows when the stream ends.
  test::write_file(dir_ / "audio.wav", "not a wav at all");
  const Json audio{{"system_audio_path", (dir_ / "audio.wav").string()}, {"mic_audio_path", nullptr},
                   {"edit_options", Json{{"trim_regions", Json::array()}, {"quick_trim_start", 0},
                                         {"quick_trim_end", 0}, {"speed_regions", Json::array()},
                                         {"volume", 1}, {"original_duration", 1}}}};
  ASSERT_EQ(init(settings(dir_ / "clip.mp4", audio), "bad").status, 200);
  EXPECT_EQ(core_->invoke("write_encoded_chunks_batch", {{"chunks", pairs(0, 30)}, {"sessionId", "bad"}}).json(), 30);
  const std::string text = core_->invoke("finalize_chunk_export", {{"sessionId", "bad"}}).json();
  EXPECT_EQ(text.rfind("FFmpeg muxing failed: ", 0), 0u) << text;
  EXPECT_NE(text.find("Invalid data found"), std::string::npos) << text;
  // The cause comes first; FFmpeg's banner not at all.
  const std::string first = text.substr(22, text.find('\n') - 22);
  EXPECT_EQ(first.rfind("ffmpeg version", 0), std::string::npos) << text;
  EXPECT_EQ(first.rfind("Input #", 0), std::string::npos) << text;
  EXPECT_EQ(first.rfind("Duration:", 0), std::string::npos) << text;
  EXPECT_EQ(text.find("configuration:"), std::string::npos) << text;
  EXPECT_EQ(text.find("libavutil"), std::string::npos) << text;
  EXPECT_FALSE(fs::exists(dir_ / "clip.partial.mp4"));
  EXPECT_EQ(core_->invoke("write_encoded_chunks_batch", {{"chunks", pairs(0, 1)}, {"sessionId", "bad"}}).json(),
            "Chunk export session not found");
}

TEST(ChunkExportStart, AnFfmpegThatEndsAtOnce) {
  // Debian's FFmpeg waits for the video pipe before anything can fail; this one
  // answers the version check and fails at once, as a broken install would.
  TempDir bin;
  write_script(bin / "ffmpeg",
               "case \"$1\" in -version) echo 'ffmpeg version 5.1'; exit 0;; esac\n"
               "echo 'Unrecognized option: broken build' >&2; exit 3");
  CoreProcess core(CoreProcess::Env{{"PATH", bin.path().string() + ":/usr/bin:/bin"}});
  ASSERT_TRUE(core.started()) << core.log();
  TempDir out(core.recordings());
  const Json settings{{"output_path", (out / "a.mp4").string()}, {"width", 2}, {"height", 2}, {"fps", 30},
                      {"audio_path", nullptr}};
  const HttpReply reply = core.invoke("init_chunk_export", {{"settings", settings}, {"totalChunks", 1}, {"sessionId", "x"}});
  EXPECT_EQ(reply.json(), "FFmpeg failed to start (exit: exit code: 3). Error: Unrecognized option: broken build");
  EXPECT_FALSE(fs::exists(out / "a.partial.mp4"));
  EXPECT_EQ(core.invoke("write_encoded_chunks_batch", {{"chunks", Json::array()}, {"sessionId", "x"}}).json(), 0);
  EXPECT_EQ(core.invoke("write_encoded_chunk", {{"chunkData", Json::array({0})}, {"isKeyframe", false}, {"sessionId", "x"}}).json(),
            "Chunk export session not found");
}

TEST_F(ChunkExport, SessionLimitAndALiveIdIsNotReplaced) {
  for (int i = 0; i < 10; ++i) {
    ASSERT_EQ(init(settings(dir_ / ("c" + std::to_string(i) + ".mp4")), "id" + std::to_string(i)).status, 200);
  }
  for (const Json& id : {Json("id11"), Json("id3")}) {
    EXPECT_EQ(init(settings(dir_ / "more.mp4"), id).json(), "Maximum number of concurrent sessions (10) reached");
  }
  for (int i = 1; i < 10; ++i) core_->invoke("cancel_chunk_export", {{"sessionId", "id" + std::to_string(i)}});
  EXPECT_FALSE(fs::exists(dir_ / "c1.partial.mp4"));

  // A second start under the id of a running export is refused; the first export
  // goes on with its FFmpeg and the chunks it already has.
  const pid_t first = ffmpeg_writing((dir_ / "c0.partial.mp4").string());
  ASSERT_GT(first, 0);
  EXPECT_EQ(core_->invoke("write_encoded_chunks_batch", {{"chunks", pairs(0, 3)}, {"sessionId", "id0"}}).json(), 3);
  for (const fs::path& output : {dir_ / "c0.mp4", dir_ / "other.mp4"}) {
    const HttpReply again = init(settings(output), "id0");
    EXPECT_EQ(again.status, 400);
    EXPECT_EQ(again.json(), "Chunk export session already exists: id0");
  }
  EXPECT_EQ(::kill(first, 0), 0) << "the running FFmpeg must be left alone";
  EXPECT_FALSE(fs::exists(dir_ / "other.partial.mp4"));
  EXPECT_EQ(core_->invoke("write_encoded_chunks_batch", {{"chunks", pairs(3, 30)}, {"sessionId", "id0"}}).json(), 27);
  EXPECT_EQ(core_->invoke("finalize_chunk_export", {{"sessionId", "id0"}}).status, 200);
  EXPECT_EQ(probe_streams(dir_ / "c0.mp4")["streams"][0]["nb_read_frames"], "30");
  // Once finished, the id is free again.
  ASSERT_EQ(init(settings(dir_ / "c0.mp4"), "id0").status, 200);
}

// Pages that went away (closed, crashed, reloaded) send no chunk and no cancel:
// their sessions end within the idle limit, each with its FFmpeg and its partial
// file, and a new export starts; a session whose page still writes is left alone.
TEST_F(ChunkExport, SessionsWhosePageWentAwayEndAndANewExportStarts) {
  CoreProcess core(CoreProcess::Env{{"VANTELOR_EXPORT_IDLE_LIMIT_MS", "3000"}});
  ASSERT_TRUE(core.started()) << core.log();
  TempDir dir(core.recordings());
  auto start = [&](const std::string& name) {
    return core.invoke("init_chunk_export",
                       {{"settings", settings(dir / (name + ".mp4"))}, {"totalChunks", 30}, {"sessionId", name}});
  };
  std::vector<pid_t> abandoned;
  for (int i = 0; i < 9; ++i) {
    const std::string name = "gone" + std::to_string(i);
    ASSERT_EQ(start(name).status, 200) << core.log();
    abandoned.push_back(ffmpeg_writing((dir / (name + ".partial.mp4")).string()));
    ASSERT_GT(abandoned.back(), 0);
  }
  ASSERT_EQ(start("live").status, 200) << core.log();

  // The live page goes on writing (its first keyframe, again and again) while the
  // others are ended.
  auto last = std::chrono::steady_clock::now();
  const bool ended = wait_until(
      [&] {
        if (std::chrono::steady_clock::now() - last > 250ms) {
          EXPECT_EQ(core.invoke("write_encoded_chunks_batch", {{"chunks", pairs(0, 1)}, {"sessionId", "live"}}).json(),
                    1);
          last = std::chrono::steady_clock::now();
        }
        return std::all_of(abandoned.begin(), abandoned.end(), [](pid_t p) { return ::kill(p, 0) != 0; });
      },
      std::chrono::seconds(60));
  ASSERT_TRUE(ended) << core.log();
  for (int i = 0; i < 9; ++i) EXPECT_FALSE(fs::exists(dir / ("gone" + std::to_string(i) + ".partial.mp4")));
  EXPECT_NE(core.log().find("its page is gone, cancelling it"), std::string::npos);

  EXPECT_EQ(core.invoke("write_encoded_chunks_batch", {{"chunks", pairs(0, 30)}, {"sessionId", "live"}}).json(), 30);
  EXPECT_EQ(core.invoke("finalize_chunk_export", {{"sessionId", "live"}}).status, 200) << core.log();
  EXPECT_TRUE(fs::exists(dir / "live.mp4"));
  ASSERT_EQ(start("more").status, 200) << core.log();
  core.invoke("cancel_chunk_export", {{"sessionId", "more"}});
}

// How full the pipe is that a process reads as its standard input (0 to 1; -1 if unknown).
double stdin_pipe_fill(pid_t pid) {
  const int fd = ::open(("/proc/" + std::to_string(pid) + "/fd/0").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  int queued = 0;
  const int size = ::fcntl(fd, F_GETPIPE_SZ);
  const bool ok = ::ioctl(fd, FIONREAD, &queued) == 0 && size > 0;
  ::close(fd);
  return ok ? double(queued) / size : -1;
}

TEST_F(ChunkExport, CancelGetsThroughAStalledFfmpeg) {
  const fs::path output = dir_ / "stall.mp4";
  ASSERT_EQ(init(settings(output), "stall").status, 200);
  const pid_t ffmpeg = ffmpeg_writing((dir_ / "stall.partial.mp4").string());
  ASSERT_GT(ffmpeg, 0);
  ASSERT_EQ(::kill(ffmpeg, SIGSTOP), 0);
  // 4 MiB cannot fit the 1 MiB pipe of a stopped reader: the write blocks.
  auto writer = std::async(std::launch::async, [&] {
    const std::string boundary = "b";
    std::string body = "--b\r\nContent-Disposition: form-data; name=\"args\"\r\n\r\n" +
                       Json{{"chunks", Json::array({Json{Json{{"$bytes", 0}}, false}})}, {"sessionId", "stall"}}.dump() +
                       "\r\n--b\r\nContent-Disposition: form-data; name=\"b0\"\r\n\r\n" + std::string(4 << 20, '\0') +
                       "\r\n--b--\r\n";
    return core_->request(HttpCall{"POST", "/ipc/write_encoded_chunks_batch", body,
                                   {{"Content-Type", "multipart/form-data; boundary=" + boundary}}, true, true});
  });
  // The batch must have reached the session and filled the pipe before the cancel,
  // or the cancel would not be the one getting through a blocked write.
  ASSERT_TRUE(wait_until([&] { return stdin_pipe_fill(ffmpeg) >= 0.5; }, 60s)) << "the batch never reached FFmpeg";
  EXPECT_EQ(writer.wait_for(0s), std::future_status::timeout);
  // Other windows keep working meanwhile.
  EXPECT_EQ(core_->invoke("get_all_displays").status, 200);
  const auto before = std::chrono::steady_clock::now();
  EXPECT_EQ(core_->invoke("cancel_chunk_export", {{"sessionId", "stall"}}).status, 200);
  // The limits only tell a cancel that waits for the stopped reader (forever).
  EXPECT_LT(std::chrono::steady_clock::now() - before, 30s);
  ASSERT_EQ(writer.wait_for(30s), std::future_status::ready);
  EXPECT_EQ(writer.get().json(), "Export cancelled");
  EXPECT_FALSE(fs::exists(dir_ / "stall.partial.mp4"));
  EXPECT_TRUE(core_->wait_for_log("[ChunkExport] Export cancelled for session: Some(\"stall\")"));
}

TEST_F(ChunkExport, FfmpegKilledMidExport) {
  ASSERT_EQ(init(settings(dir_ / "killed.mp4"), "killed").status, 200);
  EXPECT_EQ(core_->invoke("write_encoded_chunks_batch", {{"chunks", pairs(0, 5)}, {"sessionId", "killed"}}).json(), 5);
  const pid_t ffmpeg = ffmpeg_writing((dir_ / "killed.partial.mp4").string());
  ASSERT_GT(ffmpeg, 0);
  ::kill(ffmpeg, SIGKILL);
  // Dead means a zombie (or reaped): while the kernel is still tearing the process
  // down its pipe may accept a write.
  const auto dead = [&] {
    std::ifstream stat("/proc/" + std::to_string(ffmpeg) + "/stat");
    std::string pid, name, state;
    if (!(stat >> pid >> name >> state)) return true;
    return state == "Z";
  };
  ASSERT_TRUE(wait_until(dead, 30s));
  const std::string text =
      core_->invoke("write_encoded_chunks_batch", {{"chunks", pairs(5, 10)}, {"sessionId", "killed"}}).json();
  EXPECT_EQ(text.rfind("FFmpeg process exited unexpectedly (exit: signal: 9). Error: ", 0), 0u) << text;
  // The failure took the session with it.
  EXPECT_EQ(core_->invoke("finalize_chunk_export", {{"sessionId", "killed"}}).json(), "Chunk export session not found");
}

TEST_F(ChunkExport, ZeroChunksAndDefaultId) {
  EventsClient events(*core_, "main");
  const HttpReply unnamed = init(settings(dir_ / "empty.mp4"));  // no id: a fresh UUID, not "default"
  ASSERT_EQ(unnamed.status, 200);
  EXPECT_EQ(unnamed.json().get<std::string>().size(), 36u);
  ASSERT_EQ(init(settings(dir_ / "default.mp4"), "default").status, 200);
  const HttpReply reply = core_->invoke("finalize_chunk_export", {{"sessionId", nullptr}});
  EXPECT_EQ(reply.status, 400);
  const std::string text = reply.json().get<std::string>();
  EXPECT_EQ(text.rfind("FFmpeg muxing failed: ", 0), 0u) << text;
  EXPECT_NE(text.find("does not contain any stream"), std::string::npos) << text;
  auto first = events.wait_for("export-progress", 30s);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->at("payload").dump(),
            R"({"currentFrame":0,"totalFrames":0,"percentage":99.0,"stage":"finalizing","fps":0.0,"sessionId":null})");
  EXPECT_FALSE(fs::exists(dir_ / "default.partial.mp4"));
  EXPECT_EQ(core_->invoke("cancel_chunk_export", {{"sessionId", unnamed.json()}}).status, 200);
  EXPECT_FALSE(fs::exists(dir_ / "empty.partial.mp4"));
}

TEST_F(ChunkExport, RenameFailureKeepsThePartial) {
  const fs::path output = dir_ / "busy.mp4";
  ASSERT_EQ(init(settings(output), "busy").status, 200);
  EXPECT_EQ(core_->invoke("write_encoded_chunks_batch", {{"chunks", pairs(0, 30)}, {"sessionId", "busy"}}).json(), 30);
  fs::create_directories(output / "inside");  // now nothing can replace the target
  const HttpReply reply = core_->invoke("finalize_chunk_export", {{"sessionId", "busy"}});
  EXPECT_EQ(reply.json(), "Failed to move exported file into place (kept at " + (dir_ / "busy.partial.mp4").string() +
                              "): Is a directory (os error 21)");
  EXPECT_TRUE(fs::exists(dir_ / "busy.partial.mp4"));
}

}  // namespace
}  // namespace vantelor::test
