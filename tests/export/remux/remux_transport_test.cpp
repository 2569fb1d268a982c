// mux_audio_with_edits on the real core over its real transport: the arguments as a
// page sends them, a refused speed, and the capture folder as the core knows it.
#include "export/export_fixture.h"
#include "support/core_process.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

namespace vantelor::test {
namespace {

namespace fs = std::filesystem;

TEST(RemuxCommand, OverTheTransport) {
  CoreProcess core;
  ASSERT_TRUE(core.started());
  const fs::path cap = core.recordings() / "capture-1";
  fs::create_directories(cap);
  const fs::path rendered = cap / "rendered.mp4";
  ASSERT_TRUE(run_ffmpeg({"-f", "lavfi", "-i", "testsrc2=size=64x48:rate=15", "-t", "2", "-c:v", "libx264", "-pix_fmt",
                          "yuv420p", "-y", rendered.string()})
                  .exit.success());
  make_wav(cap / "audio.wav", "sine=frequency=440:duration=2");
  TempDir out(core.recordings());
  Json options{{"trim_regions", Json::array()}, {"quick_trim_start", 0},    {"quick_trim_end", 0},
               {"speed_regions", Json::array()}, {"volume", 1},             {"original_duration", 2},
               {"mic_audio_path", nullptr},      {"video_output_duration", 2}};
  const auto call = [&](const Json& edit) {
    return core.invoke("mux_audio_with_edits", {{"audioPath", (cap / "audio.wav").string()},
                                                {"renderedVideoPath", rendered.string()},
                                                {"outputPath", (out / "final.mp4").string()},
                                                {"editOptions", edit}});
  };

  Json zero = options;
  zero["speed_regions"] = Json::array({Json{{"start_time", 0}, {"end_time", 1}, {"speed", 0}}});
  const HttpReply refused = call(zero);
  EXPECT_EQ(refused.status, 400) << refused.body;
  EXPECT_NE(refused.body.find("speed"), std::string::npos) << refused.body;
  EXPECT_TRUE(fs::exists(rendered));

  const HttpReply done = call(options);
  ASSERT_EQ(done.status, 200) << done.body << core.log();
  EXPECT_EQ(done.json(), (out / "final.mp4").string());
  EXPECT_NEAR(audio_seconds(out / "final.mp4"), 2, 0.1);
  EXPECT_FALSE(fs::exists(rendered));
}

}  // namespace
}  // namespace vantelor::test
