// The GIF commands on the real core over its real transport: progress reaches the
// calling window only, a cancel from another window leaves the conversion alone,
// and the source clean-up keeps to its one name.
#include "export/export_fixture.h"
#include "support/core_process.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <future>

namespace vantelor::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class GifCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(core_.started());
    capture_ = core_.recordings() / "capture-gif";
    fs::create_directories(capture_);
    source_ = capture_ / "_gif_source.mp4";
    const ProbeResult r = run_ffmpeg({"-f", "lavfi", "-i", "testsrc2=size=160x90:rate=15", "-t", "10", "-c:v",
                                      "libx264", "-pix_fmt", "yuv420p", "-y", source_.string()});
    ASSERT_TRUE(r.exit.success()) << r.err;
  }
  Json args(const fs::path& output, bool delete_input) const {
    return {{"inputPath", source_.string()}, {"outputPath", output.string()}, {"totalFrames", 150},
            {"durationSecs", 10.0},          {"deleteInput", delete_input}};
  }

  CoreProcess core_;
  TempDir out_{core_.recordings()};  // the media commands write only inside the recordings root or a grant
  fs::path capture_, source_;
};

TEST_F(GifCommands, ProgressGoesToTheCallingWindowOnly) {
  EventsClient caller(core_, "editor-a");
  EventsClient other(core_, "editor-b");
  auto reply = std::async(std::launch::async, [&] {
    return core_.invoke_as("editor-a", "convert_to_gif", args(out_ / "clip.gif", true));
  });
  const auto first = caller.wait_for("gif-progress", 20s);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->at("payload")["stage"], "gif");
  EXPECT_TRUE(first->at("payload")["sessionId"].is_null());
  // A cancel from the other window is not this conversion's.
  EXPECT_EQ(core_.invoke_as("editor-b", "cancel_chunk_export", {{"sessionId", nullptr}}).status, 200);
  const HttpReply done = reply.get();
  ASSERT_EQ(done.status, 200) << done.body;
  EXPECT_EQ(done.json(), (out_ / "clip.gif").string());
  std::optional<Json> last;
  while (auto next = caller.wait_for("gif-progress", 2s)) last = next;
  ASSERT_TRUE(last);
  EXPECT_EQ(last->at("payload").dump(),
            R"({"currentFrame":150,"totalFrames":150,"percentage":100.0,"stage":"complete","fps":0.0,"sessionId":null})");
  EXPECT_FALSE(other.wait_for("gif-progress", 200ms));
  EXPECT_FALSE(fs::exists(source_));
}

// The real FFmpeg's path, for a stand-in that hands over to it.
std::string real_ffmpeg() {
  const ProbeResult r = run_probe("/bin/sh", {"-c", "command -v ffmpeg"});
  std::string path = r.out;
  while (!path.empty() && (path.back() == '\n' || path.back() == '\r')) path.pop_back();
  return path;
}

TEST_F(GifCommands, CancelFromTheCallingWindow) {
  // This core's FFmpeg shows some progress in the palette mapping, then dawdles.
  TempDir bin;
  write_script(bin / "ffmpeg", "case \"$*\" in *paletteuse=*)\n"
                               "  echo 'frame=    1 fps=0.0 q=0.0 size=0kB time=00:00:00.50 bitrate=0 speed=1x' >&2\n"
                               "  sleep 5;;\n"
                               "esac\n"
                               "exec " + real_ffmpeg() + " \"$@\"");
  CoreProcess core(CoreProcess::Env{{"PATH", bin.path().string() + ":" + std::string(getenv("PATH"))}});
  ASSERT_TRUE(core.started());
  fs::create_directories(core.recordings() / "capture-gif");
  fs::copy_file(source_, core.recordings() / "capture-gif" / "_gif_source.mp4");
  source_ = core.recordings() / "capture-gif" / "_gif_source.mp4";
  const TempDir out(core.recordings());
  EventsClient caller(core, "editor-a");
  auto reply = std::async(std::launch::async, [&] {
    return core.invoke_as("editor-a", "convert_to_gif", args(out / "clip.gif", false));
  });
  ASSERT_TRUE(caller.wait_for("gif-progress", 20s));
  EXPECT_EQ(core.invoke_as("editor-a", "cancel_chunk_export", {{"sessionId", "any"}}).status, 200);
  const HttpReply done = reply.get();
  EXPECT_EQ(done.status, 400);
  EXPECT_EQ(done.json(), "Export cancelled");
  EXPECT_TRUE(fs::is_empty(out.path()));
  EXPECT_TRUE(fs::exists(source_));
}

TEST_F(GifCommands, CleanupRemovesOnlyTheGifSource) {
  const fs::path other = capture_ / "recording.mp4";
  fs::copy_file(source_, other);
  HttpReply refused = core_.invoke("cleanup_gif_source", {{"inputPath", other.string()}});
  EXPECT_EQ(refused.status, 400);
  EXPECT_EQ(refused.json(), "cleanup_gif_source only removes '_gif_source.mp4'");
  EXPECT_TRUE(fs::exists(other));
  EXPECT_EQ(core_.invoke("cleanup_gif_source", {{"inputPath", source_.string()}}).status, 200);
  EXPECT_FALSE(fs::exists(source_));
}

}  // namespace
}  // namespace vantelor::test
