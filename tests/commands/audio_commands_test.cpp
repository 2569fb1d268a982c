// The audio commands over the synthetic platform: its speaker plays a tone.
#include "commands/commands.h"

#include "support/audio_test_support.h"
#include "support/core_process.h"
#include "support/synthetic_app.h"

#include <gtest/gtest.h>

#include <atomic>

namespace vantelor {
namespace {

using namespace std::chrono_literals;

struct AudioCommands : ::testing::Test, test::SyntheticApp {
  CommandTable table = build_command_table();

  CommandAnswer call(const std::string& name, Json body = Json::object()) {
    CommandRequest req;
    req.name = name;
    req.body = std::move(body);
    return run_command(*table.find(name), req, app);
  }
};

TEST_F(AudioCommands, DeviceListShape) {
  const auto a = call("get_audio_devices");
  ASSERT_EQ(a.kind, CommandAnswer::Kind::Ok);
  EXPECT_EQ(a.value.dump(),
            "[{\"id\":\"audio=Synthetic Microphone\",\"name\":\"Synthetic Microphone\",\"is_default\":true,"
            "\"device_type\":\"input\"},{\"id\":\"audio=Monitor of Synthetic Speaker\",\"name\":\"Monitor of "
            "Synthetic Speaker\",\"is_default\":true,\"device_type\":\"output\"}]");
  EXPECT_EQ(call("set_audio_input", {{"deviceId", "audio=x"}}).kind, CommandAnswer::Kind::Ok);
  EXPECT_EQ(call("set_audio_input", {{"deviceId", 5}}).kind, CommandAnswer::Kind::Rejected);
}

TEST_F(AudioCommands, SecondPreviewStartReplacesTheFirst) {
  testing::LogCapture log;
  std::atomic<int> count{0};
  std::atomic<long long> last_ns{0};
  std::atomic<long long> min_gap_ns{1'000'000'000};
  events.observe([&](const std::string& name, const Json& payload) {
    if (name != "audio-preview-level") return;
    EXPECT_EQ(payload["source"], "system");
    EXPECT_EQ(payload["levels"].size(), 16u);
    const long long now = std::chrono::steady_clock::now().time_since_epoch().count();
    if (last_ns) min_gap_ns = std::min<long long>(min_gap_ns, now - last_ns);
    last_ns = now;
    ++count;
  });
  EXPECT_EQ(call("stop_audio_preview").kind, CommandAnswer::Kind::Ok);  // nothing running
  EXPECT_FALSE(log.contains("[AUDIO_PREVIEW] Stopping preview"));
  ASSERT_EQ(call("start_audio_preview").kind, CommandAnswer::Kind::Ok);
  ASSERT_EQ(call("start_audio_preview").kind, CommandAnswer::Kind::Ok);
  EXPECT_EQ(log.count("[AUDIO_PREVIEW] Preview thread joined"), 1u);
  count = 0;
  min_gap_ns = 1'000'000'000;
  last_ns = 0;
  // One thread emits: about every 50 ms, never two events back to back.
  EXPECT_TRUE(test::wait_until([&] { return count.load() >= 5; }, 30s));
  EXPECT_GE(min_gap_ns.load(), 40'000'000);
  ASSERT_EQ(call("stop_audio_preview").kind, CommandAnswer::Kind::Ok);
  EXPECT_EQ(log.count("[AUDIO_PREVIEW] Preview thread joined"), 2u);
  const int after_stop = count;
  std::this_thread::sleep_for(150ms);
  EXPECT_EQ(count.load(), after_stop);
}

}  // namespace
}  // namespace vantelor
