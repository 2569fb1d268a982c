// The bytes the writer produces, checked against hand-assembled expectations.
#include "metadata/keyboard_json.h"
#include "metadata/metadata_file.h"
#include "metadata/sections.h"
#include "msgpack_builder.h"

#include <gtest/gtest.h>

namespace vantelor {
namespace {

using test::hex_bytes;
using test::to_hex;

std::string key(std::string_view name) {
  return std::string(1, static_cast<char>(0xa0 + name.size())) + std::string(name);
}

const std::vector<std::string> kTypeMap = {"arrow", "i_beam", "pointing_hand", "crosshair", "wait",
                                          "resize_horizontal", "resize_vertical", "resize_diagonal_nwse",
                                          "resize_diagonal_nesw", "move", "not_allowed", "help", "unknown"};

TEST(MetadataEncode, CursorRecords) {
  EXPECT_EQ(to_hex(encode_with([](MsgpackWriter& w) { write_msgpack<CursorState>(w, {-300, 50, false, 0}); })),
            "84 a1 78 d1 fe d4 a1 79 32 ae 62 75 74 74 6f 6e 5f 70 72 65 73 73 65 64 c2 ab 63 75 72 73 6f 72 5f "
            "74 79 70 65 00");
  EXPECT_EQ(to_hex(encode_with([](MsgpackWriter& w) { write_msgpack<CursorChange>(w, {0.5, {}, {}, true, {}}); })),
            "82 a1 74 cb 3f e0 00 00 00 00 00 00 ae 62 75 74 74 6f 6e 5f 70 72 65 73 73 65 64 c3");
  EXPECT_EQ(to_hex(encode_with([](MsgpackWriter& w) { write_msgpack<CursorChange>(w, {1.25, -297, 50, {}, 1}); })),
            "84 a1 74 cb 3f f4 00 00 00 00 00 00 a1 78 d1 fe d7 a1 79 32 ab 63 75 72 73 6f 72 5f 74 79 70 65 01");
  // An integral time keeps the float 64 form.
  EXPECT_EQ(to_hex(encode_with([](MsgpackWriter& w) { write_msgpack<CursorChange>(w, {2.0, {}, {}, false, {}}); })).substr(0, 38),
            "82 a1 74 cb 40 00 00 00 00 00 00 00 ae");

  const std::string empty = encode_with([](MsgpackWriter& w) { write_msgpack<CursorDataV2>(w, {{0, 0, false, 0}, {}, kTypeMap}); });
  EXPECT_EQ(empty.size(), 212u);
  EXPECT_EQ(to_hex(empty.substr(0, 63)),
            "83 a7 69 6e 69 74 69 61 6c 84 a1 78 00 a1 79 00 ae 62 75 74 74 6f 6e 5f 70 72 65 73 73 65 64 c2 ab 63 "
            "75 72 73 6f 72 5f 74 79 70 65 00 a7 63 68 61 6e 67 65 73 90 a8 74 79 70 65 5f 6d 61 70");
  EXPECT_EQ(to_hex(empty.substr(63, 7)), "9d a5 61 72 72 6f 77");
  EXPECT_EQ(to_hex(empty.substr(204)), "a7 75 6e 6b 6e 6f 77 6e");
}

TEST(MetadataEncode, IntegerStringAndArrayForms) {
  struct Row {
    std::int64_t value;
    const char* hex;
  };
  for (const Row& r : {Row{127, "7f"}, Row{128, "cc 80"}, Row{200, "cc c8"}, Row{65536, "ce 00 01 00 00"},
                       Row{-1, "ff"}, Row{-32, "e0"}, Row{-33, "d0 df"}, Row{-300, "d1 fe d4"},
                       Row{-40000, "d2 ff ff 63 c0"}}) {
    const std::string bytes = encode_with([&](MsgpackWriter& w) {
      write_msgpack<CursorState>(w, {static_cast<std::int32_t>(r.value), 0, false, 0});
    });
    EXPECT_EQ(to_hex(bytes.substr(3, std::string_view(r.hex).size() / 3 + 1)), r.hex) << r.value;
  }
  EXPECT_EQ(to_hex(encode_with([](MsgpackWriter& w) { w.str(std::string(31, 'a')); }).substr(0, 1)), "bf");
  EXPECT_EQ(to_hex(encode_with([](MsgpackWriter& w) { w.str(std::string(32, 'a')); }).substr(0, 2)), "d9 20");
  for (auto [n, hex] : {std::pair<std::size_t, const char*>{15, "9f"}, {16, "dc 00 10"}, {70000, "dd 00 01 11 70"}}) {
    CursorDataV2 data;
    data.changes.assign(n, CursorChange{0.0, {}, {}, true, {}});
    const std::string bytes = encode_with([&](MsgpackWriter& w) { write_msgpack<CursorDataV2>(w, data); });
    const std::size_t at = bytes.find(key("changes")) + 8;
    EXPECT_EQ(to_hex(bytes.substr(at, std::string_view(hex).size() / 3 + 1)), hex);
  }
}

TEST(MetadataEncode, KeyboardSection) {
  KeyboardData one{{{1.5, "A", KeyEventType::Down, KeyModifiers{false, true, false, false}}}};
  EXPECT_EQ(to_hex(encode_with([&](MsgpackWriter& w) { write_msgpack<KeyboardData>(w, one); })),
            "81 a6 65 76 65 6e 74 73 91 84 a1 74 cb 3f f8 00 00 00 00 00 00 a3 6b 65 79 a1 41 a4 74 79 70 65 a4 64 "
            "6f 77 6e a9 6d 6f 64 69 66 69 65 72 73 81 a4 63 74 72 6c c3");
  EXPECT_EQ(to_hex(encode_with([](MsgpackWriter& w) { write_msgpack<KeyboardData>(w, {}); })), "81 a6 65 76 65 6e 74 73 90");
  // Only the true flags, in the order shift, ctrl, alt, meta; none held is the empty map.
  EXPECT_EQ(encode_with([](MsgpackWriter& w) { write_msgpack<KeyModifiers>(w, {true, false, false, true}); }),
            hex_bytes("82") + key("shift") + "\xc3" + key("meta") + "\xc3");
  EXPECT_EQ(to_hex(encode_with([](MsgpackWriter& w) { write_msgpack<KeyModifiers>(w, {}); })), "80");
  const std::string no_mods =
      encode_with([](MsgpackWriter& w) { write_msgpack<KeyboardEvent>(w, {0.0, "F5", KeyEventType::Up, std::nullopt}); });
  EXPECT_EQ(to_hex(no_mods.substr(0, 1)), "83");
  EXPECT_EQ(no_mods.find("modifiers"), std::string::npos);
}

TEST(MetadataEncode, AudioSection) {
  EXPECT_EQ(to_hex(encode_with([](MsgpackWriter& w) { write_msgpack<AudioData>(w, {true, false, std::nullopt}); })),
            "82 ac 73 79 73 74 65 6d 5f 61 75 64 69 6f c3 aa 6d 69 63 72 6f 70 68 6f 6e 65 c2");
  const std::string track = encode_with(
      [](MsgpackWriter& w) { write_msgpack<AudioTrackInfo>(w, {"1", AudioTrackType::Microphone, 48000, 1}); });
  EXPECT_EQ(to_hex(track),
            "84 a2 69 64 a1 31 a4 74 79 70 65 aa 6d 69 63 72 6f 70 68 6f 6e 65 ab 73 61 6d 70 6c 65 5f 72 61 74 65 "
            "cd bb 80 a8 63 68 61 6e 6e 65 6c 73 01");
  const std::string with_tracks = encode_with([](MsgpackWriter& w) {
    write_msgpack<AudioData>(w, {true, false, std::vector<AudioTrackInfo>{{"1", AudioTrackType::Microphone, 48000, 1}}});
  });
  EXPECT_EQ(to_hex(with_tracks.substr(0, 1)), "83");
  EXPECT_NE(with_tracks.find(key("tracks") + "\x91" + track), std::string::npos);
}

TEST(MetadataEncode, ContainerAndRecordingInfo) {
  RecordingMetadataV2 v;
  v.recording = {1920, 1080, 1920, 1080, 0, 0, 60, 12.5, "2024-05-01T09:30:12.123+00:00", "v2", std::nullopt};
  v.cursor = {{}, {}, kTypeMap};
  v.keyboard = KeyboardData{};
  const std::string bytes = *encode_metadata_v2(v);
  const std::string expected_start =
      hex_bytes("84") + key("version") + "\x02" + key("recording") + "\x8a" + key("video_width") +
      hex_bytes("cd 07 80") + key("video_height") + hex_bytes("cd 04 38") + key("capture_width") +
      hex_bytes("cd 07 80") + key("capture_height") + hex_bytes("cd 04 38") + key("capture_offset_x") +
      std::string(1, '\0') + key("capture_offset_y") + std::string(1, '\0') + key("fps") + "\x3c" + key("duration") +
      hex_bytes("cb 40 29 00 00 00 00 00 00") + key("created_at") + "\xbd" + "2024-05-01T09:30:12.123+00:00" +
      key("editor_version") + hex_bytes("a2 76 32") + key("cursor");
  EXPECT_EQ(to_hex(bytes.substr(0, expected_start.size())), to_hex(expected_start));
  EXPECT_NE(bytes.find(key("keyboard") + hex_bytes("81 a6 65 76 65 6e 74 73 90")), std::string::npos);

  v.keyboard.reset();
  EXPECT_EQ((*encode_metadata_v2(v))[0], '\x83');
  v.keyboard = KeyboardData{};
  v.audio = AudioData{};
  EXPECT_EQ((*encode_metadata_v2(v))[0], '\x85');

  const auto info_head = [](const RecordingInfo& info) {
    return to_hex(encode_with([&](MsgpackWriter& w) { write_msgpack<RecordingInfo>(w, info); }).substr(0, 1));
  };
  EXPECT_EQ(info_head({1, 1, 1, 1, 0, 0, 60, 0, "a", "b", "c"}), "8b");
  EXPECT_EQ(info_head({1, 1, 1, 1, 0, 0, 60, 0, {}, {}, {}}), "88");
  const std::string neg = encode_with([](MsgpackWriter& w) { write_msgpack<RecordingInfo>(w, {1, 1, 1, 1, -33, 200, 60, 0.0, {}, {}, {}}); });
  EXPECT_NE(neg.find(key("capture_offset_x") + hex_bytes("d0 df") + key("capture_offset_y") + hex_bytes("cc c8")),
            std::string::npos);
  EXPECT_NE(neg.find(key("duration") + hex_bytes("cb 00 00 00 00 00 00 00 00")), std::string::npos);
}

TEST(MetadataEncode, RoundTripOfAFullValue) {
  RecordingMetadataV2 v;
  v.version = 2;
  v.recording = {2560, 1440, 2560, 1440, -1920, 0, 30, 61.25, "2024-05-01T09:30:12.123456789+00:00", "v2", "area"};
  v.cursor.initial = {-5, 7, true, 3};
  v.cursor.changes = {{0.016, 10, 12, {}, {}}, {0.032, {}, {}, false, 12}, {1e-9, 2147483647, -2147483647 - 1, true, 0}};
  v.cursor.type_map = kTypeMap;
  v.keyboard = KeyboardData{{{0.5, "Control", KeyEventType::Down, KeyModifiers{false, true, false, false}},
                             {0.6, "C", KeyEventType::Up, std::nullopt}}};
  v.audio = AudioData{true, true, std::vector<AudioTrackInfo>{{"sys", AudioTrackType::System, 44100, 2}}};
  const std::string bytes = *encode_metadata_v2(v);
  const auto back = decode_metadata_v2(bytes);
  ASSERT_TRUE(std::holds_alternative<RecordingMetadataV2>(back)) << std::get<DecodeError>(back).message;
  EXPECT_EQ(std::get<RecordingMetadataV2>(back), v);
}

// Every section, every optional form and each integer width in one file, pinned
// byte for byte: the file the editor and older readers take must not move when the
// code that writes it does. The keyboard section's JSON for the editor is pinned
// with it, since both come from the same field lists.
TEST(MetadataEncode, WholeFileBytesArePinned) {
  RecordingMetadataV2 v;
  v.version = 2;
  v.recording = {2560, 1440, 2560, 1440, -1920, 0, 30, 61.25, "2024-05-01T09:30:12.123456789+00:00", "v2", "area"};
  v.cursor.initial = {-5, 7, true, 3};
  v.cursor.changes = {{0.016, 10, 12, {}, {}},
                      {0.032, {}, {}, false, 12},
                      {1e-9, 2147483647, -2147483647 - 1, true, 0},
                      {2.0, -40000, 70000, {}, 200}};
  v.cursor.type_map = kTypeMap;
  v.keyboard = KeyboardData{{{0.5, "Control", KeyEventType::Down, KeyModifiers{true, true, true, true}},
                             {0.6, "C", KeyEventType::Up, std::nullopt},
                             {0.7, "Shift", KeyEventType::Down, KeyModifiers{}}}};
  v.audio = AudioData{true, true,
                      std::vector<AudioTrackInfo>{{"sys", AudioTrackType::System, 44100, 2},
                                                  {"mic", AudioTrackType::Microphone, 48000, 1}}};
  const std::string expected = hex_bytes(
      "85a776657273696f6e02a97265636f7264696e678bab766964656f5f7769647468cd0a00ac766964656f5f6865696768"
      "74cd05a0ad636170747572655f7769647468cd0a00ae636170747572655f686569676874cd05a0b0636170747572655f"
      "6f66667365745f78d1f880b0636170747572655f6f66667365745f7900a36670731ea86475726174696f6ecb404ea000"
      "00000000aa637265617465645f6174d923323032342d30352d30315430393a33303a31322e3132333435363738392b30"
      "303a3030ae656469746f725f76657273696f6ea27632ac636170747572655f6d6f6465a461726561a6637572736f7283"
      "a7696e697469616c84a178fba17907ae627574746f6e5f70726573736564c3ab637572736f725f7479706503a7636861"
      "6e6765739483a174cb3f90624dd2f1a9fca1780aa1790c83a174cb3fa0624dd2f1a9fcae627574746f6e5f7072657373"
      "6564c2ab637572736f725f747970650c85a174cb3e112e0be826d695a178ce7fffffffa179d280000000ae627574746f"
      "6e5f70726573736564c3ab637572736f725f747970650084a174cb4000000000000000a178d2ffff63c0a179ce000111"
      "70ab637572736f725f74797065ccc8a8747970655f6d61709da56172726f77a6695f6265616dad706f696e74696e675f"
      "68616e64a963726f737368616972a477616974b1726573697a655f686f72697a6f6e74616caf726573697a655f766572"
      "746963616cb4726573697a655f646961676f6e616c5f6e777365b4726573697a655f646961676f6e616c5f6e657377a4"
      "6d6f7665ab6e6f745f616c6c6f776564a468656c70a7756e6b6e6f776ea86b6579626f61726481a66576656e74739384"
      "a174cb3fe0000000000000a36b6579a7436f6e74726f6ca474797065a4646f776ea96d6f6469666965727384a5736869"
      "6674c3a46374726cc3a3616c74c3a46d657461c383a174cb3fe3333333333333a36b6579a143a474797065a2757084a1"
      "74cb3fe6666666666666a36b6579a55368696674a474797065a4646f776ea96d6f6469666965727380a5617564696f83"
      "ac73797374656d5f617564696fc3aa6d6963726f70686f6e65c3a6747261636b739284a26964a3737973a474797065a6"
      "73797374656dab73616d706c655f72617465cdac44a86368616e6e656c730284a26964a36d6963a474797065aa6d6963"
      "726f70686f6e65ab73616d706c655f72617465cdbb80a86368616e6e656c7301");
  const std::string bytes = *encode_metadata_v2(v);
  EXPECT_EQ(to_hex(bytes), to_hex(expected));
  const auto back = decode_metadata_v2(expected);
  ASSERT_TRUE(std::holds_alternative<RecordingMetadataV2>(back)) << std::get<DecodeError>(back).message;
  EXPECT_EQ(std::get<RecordingMetadataV2>(back), v);

  EXPECT_EQ(keyboard_data_to_json(*v.keyboard),
            R"({"events":[{"t":0.5,"key":"Control","type":"down","modifiers":{"shift":true,"ctrl":true,"alt":true,)"
            R"("meta":true}},{"t":0.6,"key":"C","type":"up"},{"t":0.7,"key":"Shift","type":"down","modifiers":{}}]})");
}

}  // namespace
}  // namespace vantelor
