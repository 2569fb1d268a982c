#include "app/app.h"
#include "app/app_state.h"
#include "app/event_hub.h"
#include "app/runtime.h"
#include "config/app_paths.h"
#include "platform/platform.h"
#include "commands/commands.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

namespace vantelor {
namespace {

namespace fs = std::filesystem;

// The commands as the dispatcher runs them, with FFmpeg found through PATH.
struct Fixture {
  test::TempDir dir;
  test::ScopedEnv data{"LOCALAPPDATA", (dir / "data").string()};
  test::ScopedEnv path{"PATH", (dir / "bin").string() + ":/usr/bin:/bin"};
  AppState state{dir / "rec"};
  EventHub events;
  Platform platform = make_platform({PlatformKind::Synthetic, ShellKind::Headless});
  AppPaths paths{};
  Runtime runtime;
  App app{state, events, platform, paths, runtime, {}};
  CommandTable table = build_command_table();

  CommandAnswer call(const std::string& name, Json body = Json::object()) {
    CommandRequest req;
    req.name = name;
    req.body = std::move(body);
    const CommandEntry* entry = table.find(name);
    EXPECT_NE(entry, nullptr) << name;
    // A probe may hang: none of these runs on the event loop.
    EXPECT_NE(entry->kind, CommandKind::Sync) << name;
    return run_command(*entry, req, app);
  }
};

TEST(FfmpegCommands, AnswerThroughTheTable) {
  Fixture f;
  const CommandAnswer version = f.call("check_ffmpeg");
  ASSERT_EQ(version.kind, CommandAnswer::Kind::Ok) << version.value;
  EXPECT_EQ(version.value.get<std::string>().rfind("ffmpeg version ", 0), 0u);
  const CommandAnswer info = f.call("get_ffmpeg_info");
  EXPECT_EQ(info.value["installed"], true);
  EXPECT_EQ(info.value["path"], "ffmpeg");
  EXPECT_EQ(f.call("install_ffmpeg").value, "ffmpeg");
  EXPECT_EQ(f.call("ensure_ffmpeg_available").value["installed"], true);

  test::write_script(f.dir / "bin/ffmpeg", "exit 1");
  EXPECT_EQ(f.call("check_ffmpeg").value, "FFmpeg command failed");
  const CommandAnswer not_configured = f.call("install_ffmpeg");
  EXPECT_EQ(not_configured.kind, CommandAnswer::Kind::Rejected);
}

TEST(AudioProbeCommands, AnswerThroughTheTable) {
  Fixture f;
  EXPECT_EQ(f.call("get_audio_level").value.dump(), "0.0");
  fs::create_directories(f.dir / "rec/capture");
  test::write_file(f.dir / "rec/capture/audio.wav", "RIFF");
  EXPECT_EQ(f.call("has_recording_audio", {{"recordingDir", (f.dir / "rec/capture").string()}}).value, true);
  EXPECT_EQ(f.call("has_recording_audio", {{"recordingDir", (f.dir / "data").string()}}).value, false);
  EXPECT_EQ(f.call("has_recording_audio").value,
            "invalid args `recordingDir` for command `has_recording_audio`: command has_recording_audio missing "
            "required key recordingDir");
}

}  // namespace
}  // namespace vantelor
