// compress_video on the real core over its real transport: its progress carries no
// session id, so it reaches the calling window only.
#include "export/export_fixture.h"
#include "support/core_process.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <future>

namespace vantelor::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

TEST(CompressCommand, ProgressGoesToTheCallingWindowOnly) {
  CoreProcess core;
  ASSERT_TRUE(core.started());
  const fs::path cap = core.recordings() / "capture-compress";
  fs::create_directories(cap);
  const fs::path input = cap / "export.mp4";
  const ProbeResult made = run_ffmpeg({"-f", "lavfi", "-i", "testsrc2=size=160x90:rate=15", "-t", "2", "-c:v",
                                       "libx264", "-pix_fmt", "yuv420p", "-y", input.string()});
  ASSERT_TRUE(made.exit.success()) << made.err;

  EventsClient caller(core, "editor-a");
  EventsClient other(core, "editor-b");
  auto reply = std::async(std::launch::async, [&] {
    return core.invoke_as("editor-a", "compress_video",
                          {{"inputPath", input.string()},
                           {"outputPath", (cap / "export_compressed.mp4").string()},
                           {"totalFrames", 30}});
  });
  const HttpReply done = reply.get();
  ASSERT_EQ(done.status, 200) << done.body << core.log();
  EXPECT_EQ(done.json(), (cap / "export_compressed.mp4").string());
  std::optional<Json> last;
  while (auto next = caller.wait_for("compress-progress", 5s)) {
    last = next;
    if (next->at("payload")["stage"] == "complete") break;
  }
  ASSERT_TRUE(last);
  EXPECT_EQ(last->at("payload")["stage"], "complete");
  EXPECT_TRUE(last->at("payload")["sessionId"].is_null());
  // The caller's last event came after any the other window could have had.
  EXPECT_FALSE(other.wait_for("compress-progress", 200ms));
}

}  // namespace
}  // namespace vantelor::test
