// load_cursor_data through the real core's transport answers, byte for byte, what
// it answered when the reply was a JSON tree: the capture's file decoded whole,
// converted, built as a tree and dumped by the transport. Here that old path is
// run in the test on the same files, and the answer's bytes are compared with it.
#include "metadata/cursor_data_loader.h"
#include "metadata/metadata_file.h"
#include "support/core_process.h"

#include <gtest/gtest.h>

#include <fstream>

namespace vantelor::test {
namespace cursor_data_answer_test {
namespace {

std::string old_answer(const CursorData& data) {
  return cursor_data_to_json_value(data).dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// A few minutes of a capture: moves, presses, shape changes (one beyond the type
// map), times that are no round decimals; texts that need escaping.
RecordingMetadataV2 capture(std::size_t changes) {
  RecordingMetadataV2 v;
  v.recording = {1920, 1080, 3840, 2160, -1920, 0, 60, static_cast<double>(changes) / 60.0, "2024-05-01T09:30:12+00:00",
                 "v2", "area \"left\" \\ caf\xc3\xa9"};
  v.cursor.initial = {3000, 1000, false, 1};
  v.cursor.type_map = {"arrow", "i_beam", "pointing_hand", "resize_diagonal_nesw", "Unknown-shape"};
  std::uint32_t seed = 99;
  for (std::size_t k = 1; k <= changes; ++k) {
    seed = seed * 1664525u + 1013904223u;
    CursorChange c{static_cast<double>(k) / 60.0, {}, {}, {}, {}};
    if (seed % 3) c.x = static_cast<std::int32_t>(seed >> 20) - 2000;
    if (seed % 5) c.y = static_cast<std::int32_t>(seed >> 21);
    if (seed % 40 == 0) c.button_pressed = (seed >> 7) & 1;
    if (seed % 500 == 0) c.cursor_type = (seed >> 9) % 6;
    v.cursor.changes.push_back(c);
  }
  return v;
}

TEST(CursorDataAnswer, ByteForByteTheAnswerOfTheTree) {
  CoreProcess core;
  ASSERT_TRUE(core.started());
  const auto root = core.recordings();
  std::filesystem::create_directories(root / "capture");
  ASSERT_TRUE(write_metadata_file(root / "capture", capture(20000)).ok());
  std::filesystem::create_directories(root / "legacy");
  const std::string legacy =
      R"({"metadata":{"video_width":800,"video_height":600,"capture_width":1600,"capture_height":1200,"capture_offset_x":-3},)"
      R"("snapshots":[{"timestamp":0,"x":1,"y":2,"button_pressed":true,"cursor_type":"wait"},)"
      R"({"timestamp":0.30000000000000004,"x":-5,"y":2147483647,"button_pressed":false},[1e21,0,0,false,{"help":null}]]})";
  std::ofstream(root / "legacy" / "cursor_data.json") << legacy;
  std::filesystem::create_directories(root / "none");

  const auto bytes = read_whole_file(root / "capture" / kMetadataFileName).value();
  const CursorData capture_data = convert_v2_to_legacy(std::get<RecordingMetadataV2>(decode_metadata_v2(bytes)));
  const struct {
    const char* id;
    std::string want;
  } rows[] = {
      {"capture", old_answer(capture_data)},
      {"legacy", old_answer(parse_cursor_data_json(legacy).value())},
      {"none", old_answer(CursorData{})},
  };
  for (const auto& row : rows) {
    const HttpReply reply = core.invoke("load_cursor_data", {{"recordingId", row.id}});
    EXPECT_EQ(reply.status, 200) << row.id;
    EXPECT_EQ(reply.headers.at("content-type"), "application/json") << row.id;
    ASSERT_EQ(reply.body.size(), row.want.size()) << row.id;
    EXPECT_TRUE(reply.body == row.want) << row.id;
  }
  EXPECT_EQ(capture_data.snapshots.size(), 20001u);
  EXPECT_TRUE(core.wait_for_log("Loaded 20001 cursor positions for recording capture (video: 1920x1080, capture: 3840x2160)"));
}

}  // namespace
}  // namespace cursor_data_answer_test
}  // namespace vantelor::test
