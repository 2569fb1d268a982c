// Loading a capture folder's cursor for the editor, and the JSON it is sent as.
#include "metadata/cursor_data_loader.h"

#include "support/log_capture.h"
#include "base/path_quote.h"
#include "metadata/keyboard_json.h"
#include "metadata/metadata_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <unistd.h>

namespace vantelor {
namespace {

class Folder {
 public:
  Folder() {
    char tmpl[] = "/tmp/vantelor-cursor-XXXXXX";
    path_ = mkdtemp(tmpl);
  }
  ~Folder() { std::filesystem::remove_all(path_); }
  const std::filesystem::path& path() const { return path_; }
  void write(const char* name, std::string_view bytes) const {
    std::ofstream(path_ / name, std::ios::binary) << bytes;
  }

 private:
  std::filesystem::path path_;
};

RecordingMetadataV2 sample_metadata() {
  RecordingMetadataV2 v;
  v.recording = {1280, 720, 1280, 720, 0, 0, 60, 0.7, {}, "v2", "window"};
  v.cursor.initial = {10, 20, false, 0};
  v.cursor.changes = {{0.5, 15, {}, {}, {}}, {0.6, {}, {}, true, {}}, {0.7, {}, {}, {}, 1}, {0.8, {}, {}, {}, 40}};
  v.cursor.type_map = {"arrow", "i_beam"};
  return v;
}

const char* kLegacy =
    R"({"metadata":{"video_width":800,"video_height":600,"capture_width":800,"capture_height":600},)"
    R"("snapshots":[{"timestamp":0.5,"x":1,"y":2,"button_pressed":true,"extra":[1,{"a":null}]},)"
    R"([1.5, 10, 20, true], {"timestamp":2,"x":-3,"y":4,"button_pressed":false,"cursor_type":{"help":null}}]})";

// A write that fails at either step names the step and the temporary file, keeps
// the file already there, and leaves no temporary file behind.
TEST(CursorDataLoader, AFailedMetadataWriteKeepsWhatWasThere) {
  namespace fs = std::filesystem;
  Folder f;
  const fs::path target = f.path() / "metadata.msgpack";
  const fs::path temp = f.path() / "metadata.msgpack.tmp";
  ASSERT_TRUE(write_metadata_file(f.path(), sample_metadata()).ok());
  const auto size = fs::file_size(target);
  // Every write to the temporary name fails as on a full disk.
  fs::create_symlink("/dev/full", temp);
  EXPECT_EQ(write_metadata_file(f.path(), sample_metadata()).error(),
            "Failed to write " + quoted_path(temp) + ": No space left on device (os error 28)");
  EXPECT_EQ(fs::file_size(target), size);
  EXPECT_FALSE(fs::exists(fs::symlink_status(temp)));
  // A folder in the file's place: the rename is refused.
  fs::remove(target);
  fs::create_directories(target / "inside");
  EXPECT_EQ(write_metadata_file(f.path(), sample_metadata()).error(),
            "Failed to move " + quoted_path(temp) + " into place: Is a directory (os error 21)");
  EXPECT_TRUE(fs::exists(target / "inside"));
  EXPECT_FALSE(fs::exists(fs::symlink_status(temp)));
}

TEST(CursorDataLoader, ReplaysTheMetadataFile) {
  Folder f;
  ASSERT_TRUE(write_metadata_file(f.path(), sample_metadata()).ok());
  EXPECT_FALSE(std::filesystem::exists(f.path() / "metadata.msgpack.tmp"));
  f.write("cursor_data.json", kLegacy);  // ignored beside a readable metadata file
  const auto loaded = load_cursor_snapshots(f.path());
  ASSERT_TRUE(loaded.ok()) << loaded.error();
  const CursorData& d = loaded.value();
  EXPECT_EQ(d.metadata, (CursorMetadata{1280, 720, 1280, 720, 0, 0, "v2", "window"}));
  const std::vector<CursorSnapshot> want = {{0.0, 10, 20, false, CursorShape::Arrow},
                                            {0.5, 15, 20, false, CursorShape::Arrow},
                                            {0.6, 15, 20, true, CursorShape::Arrow},
                                            {0.7, 15, 20, true, CursorShape::IBeam},
                                            {0.8, 15, 20, true, CursorShape::Arrow}};  // 40 is past the type map
  EXPECT_EQ(d.snapshots, want);
  // The file's own type map decides, and a name outside the 13 is unknown.
  RecordingMetadataV2 v = sample_metadata();
  v.cursor.type_map = {"Arrow", "help"};
  EXPECT_EQ(convert_v2_to_legacy(v).snapshots[0].cursor_type, CursorShape::Unknown);
  EXPECT_EQ(convert_v2_to_legacy(v).snapshots[3].cursor_type, CursorShape::Help);
}

TEST(CursorDataLoader, FallsBackToTheLegacyFile) {
  test::LogCapture log;
  Folder f;
  f.write("metadata.msgpack", "\x83\xa7version");
  f.write("cursor_data.json", kLegacy);
  const auto loaded = load_cursor_snapshots(f.path());
  ASSERT_TRUE(loaded.ok()) << loaded.error();
  EXPECT_TRUE(log.contains("Failed to load V2 metadata from \"" + (f.path() / "metadata.msgpack").string() + "\": "));
  const CursorData& d = loaded.value();
  EXPECT_EQ(d.metadata.video_width, 800u);
  EXPECT_EQ(d.metadata.capture_offset_x, 0);
  ASSERT_EQ(d.snapshots.size(), 3u);
  EXPECT_EQ(d.snapshots[0], (CursorSnapshot{0.5, 1, 2, true, CursorShape::Arrow}));
  EXPECT_EQ(d.snapshots[1], (CursorSnapshot{1.5, 10, 20, true, CursorShape::Arrow}));
  EXPECT_EQ(d.snapshots[2], (CursorSnapshot{2.0, -3, 4, false, CursorShape::Help}));
}

TEST(CursorDataLoader, LegacyReadingRules) {
  struct Row {
    const char* text;
    const char* error;  // a part of the error; null: reads
  };
  const Row rows[] = {
      {"[]", nullptr},
      {" \n[ ] \t", nullptr},
      {R"([{"timestamp":1,"x":1,"y":1,"button_pressed":false,"cursor_type":"unknown"}])", nullptr},
      {R"([{"timestamp":1,"x":1,"y":1,"button_pressed":false,"cursor_type":"Arrow"}])", "unknown variant `Arrow`"},
      {R"([{"timestamp":1,"x":1.5,"y":1,"button_pressed":false}])", "floating point `1.5`, expected i32"},
      {R"([{"timestamp":1,"x":2147483648,"y":1,"button_pressed":false}])", "expected i32"},
      {R"([{"timestamp":1,"x":1,"x":2,"y":1,"button_pressed":false}])", "duplicate field `x`"},
      {R"([[1, 2]])", "invalid length 2, expected struct CursorSnapshot with 5 elements"},
      {R"([[1, 2, 3, true, "arrow", 6]])", "expected 5 elements"},
      {"[] x", "trailing characters at line 1 column 4"},
      {"[\n{\"x\":1}]", "missing field `timestamp` at line 2"},
      // An object that is no CursorData fails with the second reading's error.
      {R"({"metadata":{"video_height":1,"capture_width":1,"capture_height":1},"snapshots":[]})",
       "invalid type: map, expected a sequence"},
      {R"({"metadata":{"video_width":1,"video_height":1,"capture_width":1,"capture_height":1,"editor_version":null},"snapshots":[]})",
       nullptr},
  };
  for (const Row& row : rows) {
    Folder f;
    f.write("cursor_data.json", row.text);
    const auto loaded = load_cursor_snapshots(f.path());
    if (!row.error) {
      EXPECT_TRUE(loaded.ok()) << row.text << ": " << loaded.error();
    } else {
      ASSERT_FALSE(loaded.ok()) << row.text;
      EXPECT_NE(loaded.error().find(row.error), std::string::npos)
          << row.text << ": " << loaded.error();
    }
  }
  // Deep nesting in a skipped value costs no stack.
  Folder f;
  f.write("cursor_data.json", std::string(R"([{"timestamp":1,"x":1,"y":1,"button_pressed":false,"z":)") +
                                  std::string(200000, '[') + std::string(200000, ']') + "}]");
  EXPECT_TRUE(load_cursor_snapshots(f.path()).ok());
}

TEST(CursorDataLoader, NeitherFile) {
  Folder f;
  const auto loaded = load_cursor_snapshots(f.path());
  ASSERT_FALSE(loaded.ok());
  EXPECT_EQ(loaded.error(), "No cursor data found in \"" + f.path().string() + "\"");
}

// A file far past any real capture's tracks (here 10 GiB, sparse, so the test
// costs no disk) is refused by its size before a byte is read, with the reason.
TEST(CursorDataLoader, AHugeFileIsRefusedAtOnceWithItsReason) {
  for (const char* name : {"metadata.msgpack", "cursor_data.json"}) {
    SCOPED_TRACE(name);
    Folder f;
    f.write(name, "");
    std::filesystem::resize_file(f.path() / name, std::uintmax_t{10} << 30);
    const auto loaded = load_cursor_snapshots(f.path());
    ASSERT_FALSE(loaded.ok());
    EXPECT_NE(loaded.error().find("larger than the limit of 1073741824 bytes"), std::string::npos) << loaded.error();
  }
}

TEST(CursorDataLoader, EditorJson) {
  EXPECT_EQ(cursor_data_to_json(CursorData{}),
            R"({"metadata":{"video_width":1920,"video_height":1080,"capture_width":1920,"capture_height":1080,)"
            R"("capture_offset_x":0,"capture_offset_y":0},"snapshots":[]})");
  CursorData d;
  d.metadata.editor_version = "v2";
  d.snapshots = {{0.0, 1, -2, true, CursorShape::PointingHand}, {0.016, 0, 0, false, CursorShape::Unknown}};
  const std::string json = cursor_data_to_json(d);
  EXPECT_NE(json.find(R"("capture_offset_y":0,"editor_version":"v2"})"), std::string::npos);
  EXPECT_NE(json.find(R"({"timestamp":0.0,"x":1,"y":-2,"button_pressed":true,"cursor_type":"pointing_hand"})"),
            std::string::npos);
  EXPECT_NE(json.find(R"("timestamp":0.016,)"), std::string::npos);

  KeyboardData k{{{1.5, "A", KeyEventType::Down, KeyModifiers{false, true, false, false}},
                  {2.0, "A", KeyEventType::Up, KeyModifiers{}},
                  {0.0, "\"", KeyEventType::Up, std::nullopt}}};
  EXPECT_EQ(keyboard_data_to_json(k),
            R"({"events":[{"t":1.5,"key":"A","type":"down","modifiers":{"ctrl":true}},)"
            R"({"t":2.0,"key":"A","type":"up","modifiers":{}},{"t":0.0,"key":"\"","type":"up"}]})");
}

}  // namespace
}  // namespace vantelor
