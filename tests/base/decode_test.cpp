#include "commands/commands.h"
#include "commands/records.h"
#include "support/synthetic_app.h"

#include <gtest/gtest.h>

namespace vantelor {
namespace {

struct Fixture : test::SyntheticApp {
  CommandTable table = build_command_table();

  CommandAnswer call(const std::string& name, Json body) {
    CommandRequest req;
    req.name = name;
    req.body = std::move(body);
    const CommandEntry* entry = table.find(name);
    EXPECT_NE(entry, nullptr) << name;
    return run_command(*entry, req, app);
  }
  std::string rejection(const std::string& name, Json body) {
    CommandAnswer a = call(name, std::move(body));
    EXPECT_EQ(a.kind, CommandAnswer::Kind::Rejected);
    return a.value.is_string() ? a.value.get<std::string>() : a.value.dump();
  }
};

TEST(CommandTable, HasEveryCommandAndOnlyExactNames) {
  Fixture f;
  EXPECT_EQ(f.table.size(), 109u);  // with get_picker_still, the pickers' backdrop on this platform
  for (const char* near : {"Exit_app", "exit_app ", "exit_ap", "", "exit", "EXIT_APP"}) {
    EXPECT_EQ(f.table.find(near), nullptr) << near;
  }
  EXPECT_NE(f.table.find("exit_app"), nullptr);
}

struct DecodeCase {
  std::string command;
  std::string body;
  std::string expected;
};
void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.command << " " << c.body; }

class DecodeRejection : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeRejection, GivesTheExactText) {
  Fixture f;
  const DecodeCase& c = GetParam();
  EXPECT_EQ(f.rejection(c.command, Json::parse(c.body)), c.expected);
}

const std::string kSettings = R"("settings":{"output_path":"/tmp/o.mp4","width":2,"height":2,"fps":30})";

INSTANTIATE_TEST_SUITE_P(
    Table, DecodeRejection,
    ::testing::Values(
        DecodeCase{"is_recording_marked_failed", "{}",
                   "invalid args `recordingId` for command `is_recording_marked_failed`: command "
                   "is_recording_marked_failed missing required key recordingId"},
        DecodeCase{"is_recording_marked_failed", R"({"recordingId":5})",
                   "invalid args `recordingId` for command `is_recording_marked_failed`: invalid type: integer `5`, "
                   "expected a string"},
        DecodeCase{"is_recording_marked_failed", R"({"recordingId":null})",
                   "invalid args `recordingId` for command `is_recording_marked_failed`: invalid type: null, expected "
                   "a string"},
        DecodeCase{"set_analytics_client_id", R"({"clientId":null})",
                   "invalid args `clientId` for command `set_analytics_client_id`: invalid type: null, expected a "
                   "string"},
        DecodeCase{"init_chunk_export", std::string("{" + kSettings + R"(,"totalChunks":4294967296})"),
                   "invalid args `totalChunks` for command `init_chunk_export`: invalid value: integer `4294967296`, "
                   "expected u32"},
        DecodeCase{"init_chunk_export", std::string("{" + kSettings + R"(,"totalChunks":2.5})"),
                   "invalid args `totalChunks` for command `init_chunk_export`: invalid type: floating point `2.5`, "
                   "expected u32"},
        DecodeCase{"init_chunk_export", std::string("{" + kSettings + R"(,"totalChunks":-1})"),
                   "invalid args `totalChunks` for command `init_chunk_export`: invalid value: integer `-1`, "
                   "expected u32"},
        DecodeCase{"init_chunk_export", R"({"settings":"x"})",
                   "invalid args `settings` for command `init_chunk_export`: invalid type: string \"x\", expected "
                   "struct ChunkExportSettings"},
        DecodeCase{"init_chunk_export", R"({"settings":{"width":1}})",
                   "invalid args `settings` for command `init_chunk_export`: missing field `output_path`"},
        DecodeCase{"write_encoded_chunk", R"({"chunkData":[1,256],"isKeyframe":true})",
                   "invalid args `chunkData` for command `write_encoded_chunk`: invalid value: integer `256`, "
                   "expected u8"},
        DecodeCase{"write_encoded_chunk", R"({"chunkData":{},"isKeyframe":true})",
                   "invalid args `chunkData` for command `write_encoded_chunk`: invalid type: map, expected a "
                   "sequence"},
        DecodeCase{"write_encoded_chunks_batch", R"({"chunks":[[[1],"yes"]]})",
                   "invalid args `chunks` for command `write_encoded_chunks_batch`: invalid type: string \"yes\", "
                   "expected a boolean"},
        DecodeCase{"start_recording", R"({"options":{"capture_mode":"monitor","capture_area":{"x":0}}})",
                   "invalid args `options` for command `start_recording`: missing field `y`"},
        DecodeCase{"validate_window_hwnd", R"({"hwnd":true})",
                   "invalid args `hwnd` for command `validate_window_hwnd`: invalid type: boolean `true`, expected "
                   "isize"},
        DecodeCase{"pause_recording", "{}",
                   "invalid args `recordingId` for command `pause_recording`: command pause_recording missing "
                   "required key recordingId"},
        DecodeCase{"pause_recording", R"({"recordingId":"x"})",
                   "Pause is not currently supported with FFmpeg screen capture"}));

TEST(Decode, OptionalAbsentOrNullIsNone) {
  Fixture f;
  CommandRequest req;
  req.name = "init_chunk_export";
  for (const char* body : {R"({"sessionId":null})", "{}"}) {
    req.body = Json::parse(body);
    CommandCall call(req, f.app);
    EXPECT_FALSE(call.arg<std::optional<std::string>>("sessionId").has_value());
  }
}

TEST(Decode, UnknownKeysAreIgnoredAndIntegersAreFloats) {
  Fixture f;
  CommandRequest req;
  req.name = "start_recording";
  req.body = Json::parse(R"({"options":{"capture_mode":"monitor","fps":30,"resolution":"1080p",
    "include_system_audio":false,"include_microphone":false,"enable_auto_edit":false,"macos_window_id":7,
    "target_monitor":1}, "x": 3})");
  CommandCall call(req, f.app);
  const auto options = call.arg<RecordingOptions>("options");
  EXPECT_EQ(options.fps, 30u);
  ASSERT_TRUE(options.target_monitor);
  EXPECT_EQ(options.target_monitor->value, 1u);
  req.body = Json::parse(R"({"t": 3})");
  EXPECT_DOUBLE_EQ(CommandCall(req, f.app).arg<double>("t"), 3.0);
}

TEST(Decode, BytesPayloadForAJsonCommandIsRefused) {
  Fixture f;
  CommandRequest req;
  req.name = "is_recording_marked_failed";
  req.body = RawBody{"abc"};
  const CommandAnswer a = run_command(*f.table.find(req.name), req, f.app);
  EXPECT_EQ(a.value, "invalid args `recordingId` for command `is_recording_marked_failed`: command "
                     "is_recording_marked_failed expected a value for key recordingId but the IPC call used a "
                     "bytes payload");
}

TEST(Decode, OutOfBandBytesDecodeLikeArrays) {
  Fixture f;
  CommandRequest req;
  req.name = "write_encoded_chunk";
  req.buffers = {std::string("\x01\x02\xff", 3)};
  req.body = Json::parse(R"({"chunkData":{"$bytes":0}})");
  EXPECT_EQ(CommandCall(req, f.app).arg<Bytes>("chunkData"), (Bytes{1, 2, 255}));
}

TEST(Commands, NoArgumentCommandsAcceptAnyBody) {
  Fixture f;
  for (Json body : {Json::object(), Json::parse(R"({"unrelated":1})"), Json(5), Json(nullptr)}) {
    EXPECT_EQ(f.call("get_displays", body).value, Json::parse("[[0,1920,1080]]"));
    EXPECT_EQ(f.call("enable_app_nap_after_export", body).value, Json(nullptr));
  }
}

}  // namespace
}  // namespace vantelor
