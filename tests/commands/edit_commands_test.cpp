// The seven edit commands through the real core's transport: the capture preamble,
// the refusals, the answers and output names, and one edit per capture at a time.
// FFmpeg and ffprobe are Debian's, reached through wrappers on the core's PATH that
// slow down or misreport for captures whose id asks for it.
#include "edits/edit_fixture.h"
#include "support/core_process.h"

#include <gtest/gtest.h>

#include <future>
#include <set>

#include <sys/stat.h>

namespace vantelor::test {
namespace {

class EditCommands : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    tools_ = new TempDir();
    // An encode of "slow" says it has begun (its edit holds the capture's lock by
    // then) and waits for the test to let it go, a minute at most.
    const std::string t = tools_->path().string();
    // The core names the capture folder by its descriptor ("/proc/self/fd/N/..."):
    // the fakes look at the folder it stands for.
    const std::string named =
        "named=\"$*\"; for a in \"$@\"; do case \"$a\" in /proc/self/fd/*) d=${a#/proc/self/fd/}; "
        "named=\"$named $(readlink /proc/self/fd/${d%%/*})\" ;; esac; done\n";
    write_script(*tools_ / "ffmpeg",
                 named + "case \"$named\" in *slow*lavfi*) ;; *slow*) touch '" + t + "/slow-began'; i=0\n"
                 "  while [ ! -e '" + t + "/slow-go' ] && [ $i -lt 1200 ]; do sleep 0.05; i=$((i+1)); done ;; esac\n"
                 "exec /usr/bin/ffmpeg \"$@\"");
    write_script(*tools_ / "ffprobe",
                 named + "case \"$named\" in *noduration*) echo N/A; exit 0 ;; esac\nexec /usr/bin/ffprobe \"$@\"");
    core_ = new CoreProcess(CoreProcess::Env{{"PATH", tools_->path().string() + ":/usr/bin:/bin"}});
    const auto root = core_->recordings();
    make_quadrant_video(root / "plain/recording.mp4", 320, 180, 4);
    std::filesystem::create_directories(root / "empty");
    make_quadrant_video(root / "voice/recording.mp4", 160, 90, 8);
    make_gapped_tone(root / "voice/mic_audio.wav", 8, 2, 5);
    write_file(root / "voice/track_sync.json",
               R"({"reference_timestamp_ms":0,"screen_start_offset_ms":500,"mic_start_offset_ms":1500})");
    make_quadrant_video(root / "tone/recording.mp4", 160, 90, 2);
    make_wav(root / "tone/audio.wav", "sine=frequency=440:duration=2");
    make_quadrant_video(root / "slow/recording.mp4", 160, 90, 2);
    make_quadrant_video(root / "noduration/recording.mp4", 160, 90, 2);
  }
  static void TearDownTestSuite() {
    delete core_;
    delete tools_;
  }
  static HttpReply call(const std::string& name, const Json& args) { return core_->invoke(name, args); }
  static std::filesystem::path capture(const std::string& id) { return core_->recordings() / id; }
  static TempDir* tools_;
  static CoreProcess* core_;
};
TempDir* EditCommands::tools_ = nullptr;
CoreProcess* EditCommands::core_ = nullptr;

Json with_id(const std::string& id, Json args) {
  args["recordingId"] = id;
  return args;
}

TEST_F(EditCommands, PreambleAndArgumentRefusals) {
  ASSERT_TRUE(core_->started());
  const Json valid_args[] = {
      {{"startTime", 1}, {"endTime", 0}},  // also an invalid range: the preamble speaks first
      {{"splitPoints", Json::array()}},   {{"zoomRegions", Json::array()}}, {{"speedRegions", Json::array()}},
      {{"thresholdSeconds", 1}},          {{"periods", Json::array()}},     Json::object(),
  };
  const char* names[] = {"trim_video",      "split_video",    "apply_zoom", "apply_speed",
                         "analyze_silence", "apply_trimming", "auto_edit"};
  for (int i = 0; i < 7; ++i) {
    SCOPED_TRACE(names[i]);
    EXPECT_EQ(call(names[i], with_id("empty", valid_args[i])).json(), "Recording not found: empty");
    EXPECT_EQ(call(names[i], with_id("../plain", valid_args[i])).json(),
              "Invalid recording ID: contains invalid characters");
    EXPECT_EQ(call(names[i], with_id("", valid_args[i])).json(), "Recording ID cannot be empty");
  }
  struct Case {
    const char* name;
    Json args;
    const char* error;
  };
  const Case cases[] = {
      {"trim_video", {{"startTime", 2}, {"endTime", 2}}, "Invalid trim range"},
      {"apply_zoom", {{"zoomRegions", Json::array()}}, "No zoom regions provided"},
      {"apply_speed", {{"speedRegions", Json::array()}}, "No speed regions provided"},
      {"apply_speed",
       {{"speedRegions", Json::parse("[[1, 2, 0]]")}},
       "Invalid speed in region 0: the speed must be a number above 0"},
      {"analyze_silence", {{"thresholdSeconds", 1}}, "Failed to analyze silence: No audio track found"},
      {"auto_edit", Json::object(), "Failed to analyze silence: No audio track found"},
      {"apply_trimming",
       {{"periods", Json::parse("[[1, 2]]")}},
       "invalid args `periods` for command `apply_trimming`: invalid length 2, expected struct SilencePeriod with 3 "
       "elements"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(call(c.name, with_id("plain", c.args)).json(), c.error) << c.name;
  }
  EXPECT_EQ(call("split_video", with_id("noduration", {{"splitPoints", {1}}})).json(), "Failed to get video duration");
}

// Each edit writes its result into the capture folder: one that is a link out of
// the root is refused before anything runs, and a FIFO where the video should be
// is refused at once instead of holding FFmpeg on it.
TEST_F(EditCommands, ALinkedFolderOrAFifoVideoIsRefusedAtOnce) {
  const auto root = core_->recordings();
  const auto outside = tools_->path() / "outside";
  make_quadrant_video(outside / "recording.mp4", 160, 90, 2);
  make_wav(outside / "audio.wav", "sine=frequency=440:duration=2");
  std::filesystem::create_directory_symlink(outside, root / "linked");
  std::filesystem::create_directories(root / "fifo");
  ASSERT_EQ(::mkfifo((root / "fifo" / "recording.mp4").c_str(), 0600), 0);

  const std::pair<const char*, Json> commands[] = {
      {"trim_video", {{"startTime", 0}, {"endTime", 1}}},
      {"split_video", {{"splitPoints", {1}}}},
      {"apply_zoom", {{"zoomRegions", Json::parse("[[0, 1, 0, 0, 2]]")}}},
      {"apply_speed", {{"speedRegions", Json::parse("[[0, 1, 2]]")}}},
      {"analyze_silence", {{"thresholdSeconds", 1}}},
      {"apply_trimming", {{"periods", Json::array()}}},
      {"auto_edit", Json::object()},
  };
  for (const auto& [name, args] : commands) {
    SCOPED_TRACE(name);
    EXPECT_EQ(call(name, with_id("linked", args)).json(),
              "Failed to open recording folder: Too many levels of symbolic links (os error 40)");
    EXPECT_EQ(call(name, with_id("fifo", args)).json(), "recording.mp4: not a regular file");
  }
  std::set<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(outside)) left.insert(entry.path().filename());
  EXPECT_EQ(left, (std::set<std::string>{"audio.wav", "recording.mp4"}));
}

TEST_F(EditCommands, OutputsKeepTheirOwnNames) {
  const auto folder = capture("plain");
  EXPECT_EQ(call("trim_video", with_id("plain", {{"startTime", 0.5}, {"endTime", 2.5}})).json(),
            (folder / "recording_trimmed.mp4").string());
  EXPECT_EQ(call("apply_trimming", with_id("plain", {{"periods", Json::array()}})).json(),
            (folder / "recording_silence_trimmed.mp4").string());
  const Json split = call("split_video", with_id("plain", {{"splitPoints", {2}}})).json();
  EXPECT_EQ(split, Json::array({(folder / "segment_1.mp4").string(), (folder / "segment_2.mp4").string()}));
  // A zoom afterwards leaves the split's pieces as they were.
  const std::string first_piece = read_file(folder / "segment_1.mp4");
  EXPECT_EQ(call("apply_zoom", with_id("plain", {{"zoomRegions", Json::parse("[[1, 2, 0, 0, 2]]")}})).json(),
            (folder / "recording_zoomed.mp4").string());
  EXPECT_EQ(read_file(folder / "segment_1.mp4"), first_piece);
  EXPECT_NEAR(video_seconds(folder / "recording_trimmed.mp4"), 2, 0.05);
  EXPECT_EQ(read_file(folder / "recording_silence_trimmed.mp4"), read_file(folder / "recording.mp4"));
  EXPECT_EQ(names_starting(folder, "segment_").size(), 2u);
  EXPECT_TRUE(names_starting(folder, ".edit-").empty());
}

TEST_F(EditCommands, SilenceIsFoundOnTheVoiceAndCompressed) {
  // The voice started a second after the screen: its 2–5 s silence is 3–6 s of video.
  const Json found = call("analyze_silence", with_id("voice", {{"thresholdSeconds", 1}})).json();
  ASSERT_EQ(found.size(), 1u) << found;
  EXPECT_NEAR(found[0]["start_time"].get<double>(), 3, 0.05);
  EXPECT_NEAR(found[0]["end_time"].get<double>(), 6, 0.05);
  EXPECT_EQ(found[0]["compression_factor"], 0.1);
  EXPECT_EQ(found[0].begin().key(), "start_time");

  const Json out = call("auto_edit", with_id("voice", Json::object())).json();
  ASSERT_EQ(out, (capture("voice") / "recording_edited.mp4").string());
  EXPECT_NEAR(video_seconds(out.get<std::string>()), 5.3, 0.1);
  EXPECT_NEAR(audio_seconds(out.get<std::string>()), 5.3, 0.1);
  EXPECT_TRUE(core_->wait_for_log("Auto-edit completed: removed 1 silent periods"));

  // Sound without silence: the video copied as it is.
  EXPECT_EQ(call("analyze_silence", with_id("tone", {{"thresholdSeconds", 1}})).json(), Json::array());
  const Json copy = call("auto_edit", with_id("tone", Json::object())).json();
  ASSERT_EQ(copy, (capture("tone") / "recording_edited.mp4").string());
  EXPECT_EQ(read_file(copy.get<std::string>()), read_file(capture("tone") / "recording.mp4"));
}

TEST_F(EditCommands, OneEditPerCaptureAtATime) {
  auto first = std::async(std::launch::async, [] {
    return call("trim_video", with_id("slow", {{"startTime", 0}, {"endTime", 1}})).json();
  });
  ASSERT_TRUE(wait_until([] { return std::filesystem::exists(*tools_ / "slow-began"); }, std::chrono::seconds(30)));
  EXPECT_EQ(call("apply_trimming", with_id("slow", {{"periods", Json::array()}})).json(),
            "Another edit is running for recording: slow");
  // Another capture is not held up.
  EXPECT_EQ(call("apply_trimming", with_id("plain", {{"periods", Json::array()}})).json(),
            (capture("plain") / "recording_silence_trimmed.mp4").string());
  write_file(*tools_ / "slow-go", "");
  EXPECT_EQ(first.get(), (capture("slow") / "recording_trimmed.mp4").string());
  EXPECT_EQ(call("apply_trimming", with_id("slow", {{"periods", Json::array()}})).json(),
            (capture("slow") / "recording_silence_trimmed.mp4").string());
}

}  // namespace
}  // namespace vantelor::test
