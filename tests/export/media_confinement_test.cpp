// Where the media commands may read and write, on the real core over its real
// transport: outputs inside the recordings root or chosen in a save dialog of this
// run, inputs from the capture folders or a dialog choice, and the one video
// mux_audio may delete.
#include "export/export_fixture.h"
#include "support/core_process.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <set>

#include <sys/stat.h>

namespace vantelor::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kDenied = "Access denied: path is outside allowed directories";

void make_clip(const fs::path& path, bool with_audio) {
  std::vector<std::string> args{"-f", "lavfi", "-i", "testsrc2=size=64x48:rate=10:duration=1"};
  if (with_audio) args.insert(args.end(), {"-f", "lavfi", "-i", "sine=duration=1"});
  args.insert(args.end(), {"-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p"});
  if (with_audio) args.insert(args.end(), {"-c:a", "aac"});
  args.insert(args.end(), {"-y", path.string()});
  const ProbeResult r = run_ffmpeg(args);
  ASSERT_TRUE(r.exit.success()) << r.err;
}

// Every file below a folder, as relative paths.
std::set<std::string> files_below(const fs::path& folder) {
  std::set<std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(folder)) out.insert(e.path().lexically_relative(folder).string());
  return out;
}

Json edit_options() {
  return Json{{"trim_regions", Json::array()}, {"quick_trim_start", 0}, {"quick_trim_end", 0},
              {"speed_regions", Json::array()}, {"volume", 1},         {"original_duration", 1}};
}

Json export_settings(const fs::path& output, Json audio_config = nullptr) {
  return Json{{"output_path", output.string()}, {"width", 64},          {"height", 48},
              {"fps", 10},                      {"audio_path", nullptr}, {"audio_config", audio_config}};
}

class MediaConfinement : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    CoreProcess::Options options;
    options.test_control = true;
    core_ = new CoreProcess(options);
    cap_ = new fs::path(core_->recordings() / "capture-1");
    elsewhere_ = new fs::path(core_->home() / "elsewhere");
    fs::create_directories(*cap_);
    fs::create_directories(*elsewhere_);
    make_clip(*cap_ / "recording.mp4", false);
    make_clip(*cap_ / "with_audio.mp4", true);
    make_wav(*cap_ / "audio.wav", "sine=duration=1");
    for (const char* name : {"recording.mp4", "with_audio.mp4", "audio.wav"}) fs::copy_file(*cap_ / name, *elsewhere_ / name);
  }
  static void TearDownTestSuite() {
    delete core_;
    delete cap_;
    delete elsewhere_;
  }
  // The user picks `path` in the editor's save dialog.
  static void choose_in_save_dialog(const fs::path& path) {
    ASSERT_EQ(core_->invoke("test:answer_dialog", {{"paths", {path.string()}}}).status, 200);
    ASSERT_EQ(core_->invoke_as("editor-capture-1", "plugin:dialog|save", Json::object()).json(), path.string());
  }
  static fs::path cap() { return *cap_; }
  static fs::path elsewhere() { return *elsewhere_; }

  static CoreProcess* core_;
  static fs::path* cap_;
  static fs::path* elsewhere_;
};
CoreProcess* MediaConfinement::core_ = nullptr;
fs::path* MediaConfinement::cap_ = nullptr;
fs::path* MediaConfinement::elsewhere_ = nullptr;

TEST_F(MediaConfinement, OutputsAndInputsOutsideTheAllowedFoldersAreRefused) {
  ASSERT_TRUE(core_->started()) << core_->log();
  const fs::path out = elsewhere();  // a folder the user never chose, like the system's cron folder
  const fs::path in_root = cap() / "result.mp4";
  struct Case {
    const char* what;
    const char* command;
    Json args;
  };
  const Case cases[] = {
      {"export output", "init_chunk_export",
       {{"settings", export_settings(out / "a.mp4")}, {"totalChunks", 1}, {"sessionId", "outside"}}},
      {"mux output", "mux_audio",
       {{"videoPath", (cap() / "recording.mp4").string()}, {"audioPath", (cap() / "audio.wav").string()},
        {"outputPath", (out / "b.mp4").string()}}},
      {"extract output", "extract_audio",
       {{"videoPath", (cap() / "with_audio.mp4").string()}, {"outputPath", (out / "c.m4a").string()}}},
      {"compress output", "compress_video",
       {{"inputPath", (cap() / "recording.mp4").string()}, {"outputPath", (out / "d.mp4").string()}, {"totalFrames", 10}}},
      {"gif output", "convert_to_gif",
       {{"inputPath", (cap() / "recording.mp4").string()}, {"outputPath", (out / "e.gif").string()},
        {"totalFrames", 10}, {"durationSecs", 1.0}, {"deleteInput", false}}},
      {"remux output", "mux_audio_with_edits",
       {{"audioPath", (cap() / "audio.wav").string()}, {"renderedVideoPath", (cap() / "rendered.mp4").string()},
        {"outputPath", (out / "f.mp4").string()}, {"editOptions", edit_options()}}},
      {"a climb out of the root", "compress_video",
       {{"inputPath", (cap() / "recording.mp4").string()},
        {"outputPath", (core_->recordings() / ".." / ".." / ".." / "elsewhere" / "g.mp4").string()}, {"totalFrames", 10}}},
      {"mux video input", "mux_audio",
       {{"videoPath", (out / "recording.mp4").string()}, {"audioPath", (cap() / "audio.wav").string()},
        {"outputPath", in_root.string()}}},
      {"mux audio input", "mux_audio",
       {{"videoPath", (cap() / "recording.mp4").string()}, {"audioPath", (out / "audio.wav").string()},
        {"outputPath", in_root.string()}}},
      {"extract input", "extract_audio",
       {{"videoPath", (out / "with_audio.mp4").string()}, {"outputPath", (cap() / "result.m4a").string()}}},
      {"compress input", "compress_video",
       {{"inputPath", (out / "recording.mp4").string()}, {"outputPath", in_root.string()}, {"totalFrames", 10}}},
      {"gif input", "convert_to_gif",
       {{"inputPath", (out / "recording.mp4").string()}, {"outputPath", (cap() / "result.gif").string()},
        {"totalFrames", 10}, {"durationSecs", 1.0}, {"deleteInput", false}}},
      {"export track", "init_chunk_export",
       {{"settings", export_settings(in_root, Json{{"system_audio_path", (out / "audio.wav").string()},
                                                   {"mic_audio_path", nullptr},
                                                   {"edit_options", edit_options()}})},
        {"totalChunks", 1},
        {"sessionId", "track"}}},
  };
  const auto before = files_below(out);
  for (const Case& c : cases) {
    const HttpReply reply = core_->invoke(c.command, c.args);
    EXPECT_EQ(reply.status, 400) << c.what << ": " << reply.body;
    EXPECT_EQ(reply.json(), kDenied) << c.what;
  }
  EXPECT_EQ(files_below(out), before);
  for (const char* name : {"result.mp4", "result.m4a", "result.gif", "result.partial.mp4"}) {
    EXPECT_FALSE(fs::exists(cap() / name)) << name;
  }
  EXPECT_TRUE(fs::exists(cap() / "recording.mp4"));
}

// An input that is a FIFO would hold FFmpeg, and the command, until a writer came:
// every media command refuses it at once.
TEST_F(MediaConfinement, AFifoInputIsRefusedAtOnce) {
  const fs::path video = cap() / "fifo.mp4";
  const fs::path audio = cap() / "fifo.wav";
  ASSERT_EQ(::mkfifo(video.c_str(), 0600), 0);
  ASSERT_EQ(::mkfifo(audio.c_str(), 0600), 0);
  const std::string not_regular = ": not a regular file";
  const std::pair<const char*, Json> calls[] = {
      {"mux_audio", {{"videoPath", video.string()}, {"audioPath", (cap() / "audio.wav").string()},
                     {"outputPath", (cap() / "a.mp4").string()}}},
      {"mux_audio", {{"videoPath", (cap() / "recording.mp4").string()}, {"audioPath", audio.string()},
                     {"outputPath", (cap() / "b.mp4").string()}}},
      {"extract_audio", {{"videoPath", video.string()}, {"outputPath", (cap() / "c.m4a").string()}}},
      {"compress_video", {{"inputPath", video.string()}, {"outputPath", (cap() / "d.mp4").string()},
                          {"totalFrames", 1}}},
      {"convert_to_gif", {{"inputPath", video.string()}, {"outputPath", (cap() / "e.gif").string()},
                          {"totalFrames", 1}, {"durationSecs", 1.0}, {"deleteInput", false}}},
      {"init_chunk_export", {{"settings", export_settings(cap() / "f.mp4", Json{{"system_audio_path", audio.string()},
                                                                              {"mic_audio_path", nullptr},
                                                                              {"edit_options", edit_options()}})},
                             {"totalChunks", 1}, {"sessionId", "fifo"}}},
  };
  for (const auto& [name, args] : calls) {
    SCOPED_TRACE(name);
    const HttpReply r = core_->invoke(name, args);
    EXPECT_EQ(r.status, 400) << r.body;
    EXPECT_NE(r.body.find(not_regular), std::string::npos) << r.body;
  }
  fs::remove(video);
  fs::remove(audio);
}

TEST_F(MediaConfinement, ASaveChoiceGrantsItsPathAndTheCompressedCopyOnly) {
  const fs::path desktop = core_->home() / "Desktop";
  fs::create_directories(desktop);
  const fs::path chosen = desktop / "export.mp4";
  choose_in_save_dialog(chosen);
  const Json compress_into_chosen{
      {"inputPath", (cap() / "recording.mp4").string()}, {"outputPath", chosen.string()}, {"totalFrames", 10}};
  const HttpReply written = core_->invoke("compress_video", compress_into_chosen);
  ASSERT_EQ(written.status, 200) << written.body;
  EXPECT_EQ(written.json(), chosen.string());
  // The export's compressed copy sits beside the chosen file under a name of its own.
  const HttpReply copy = core_->invoke("compress_video", {{"inputPath", chosen.string()},
                                                          {"outputPath", (desktop / "export_compressed.mp4").string()},
                                                          {"totalFrames", 10}});
  EXPECT_EQ(copy.status, 200) << copy.body;
  EXPECT_TRUE(fs::exists(desktop / "export_compressed.mp4"));

  // A grant is that one path: a folder made there later does not open its contents.
  const fs::path later = desktop / "later.mp4";
  choose_in_save_dialog(later);
  fs::create_directories(later);
  EXPECT_EQ(core_->invoke("compress_video", {{"inputPath", (cap() / "recording.mp4").string()},
                                             {"outputPath", (later / "inside.mp4").string()},
                                             {"totalFrames", 10}})
                .json(),
            kDenied);
  EXPECT_EQ(core_->invoke("write_file", {{"path", (later / "evil.txt").string()}, {"contents", {1}}}).json(), kDenied);
  EXPECT_TRUE(fs::is_empty(later));
  EXPECT_EQ(core_->invoke("compress_video", {{"inputPath", (cap() / "recording.mp4").string()},
                                             {"outputPath", (desktop / "never_chosen.mp4").string()},
                                             {"totalFrames", 10}})
                .json(),
            kDenied);
}

TEST_F(MediaConfinement, MuxAudioDeletesOnlyItsOwnWorkingVideo) {
  const std::string working_name = "result.temp_video.0f8fad5b-d9cb-469f-a165-70867728950e.mp4";
  fs::copy_file(cap() / "recording.mp4", cap() / working_name);
  const fs::path picked = core_->home() / "Desktop" / "picked.mp4";
  fs::create_directories(picked.parent_path());
  fs::copy_file(cap() / "recording.mp4", picked);
  ASSERT_EQ(core_->invoke("test:answer_dialog", {{"paths", {picked.string()}}}).status, 200);
  ASSERT_EQ(core_->invoke_as("editor-capture-1", "plugin:dialog|open", Json::object()).json(), picked.string());
  struct Case {
    fs::path video;
    bool deleted;
  };
  int n = 0;
  for (const Case& c : {Case{cap() / "recording.mp4", false}, Case{picked, false}, Case{cap() / working_name, true}}) {
    const fs::path output = cap() / ("muxed" + std::to_string(n++) + ".mp4");
    const HttpReply reply = core_->invoke("mux_audio", {{"videoPath", c.video.string()},
                                                        {"audioPath", (cap() / "audio.wav").string()},
                                                        {"outputPath", output.string()}});
    ASSERT_EQ(reply.status, 200) << c.video << ": " << reply.body;
    EXPECT_NE(stream_of(probe_streams(output), "audio"), nullptr) << c.video;
    EXPECT_EQ(fs::exists(c.video), !c.deleted) << c.video;
  }
  EXPECT_TRUE(fs::exists(cap() / "audio.wav"));
}

}  // namespace
}  // namespace vantelor::test
