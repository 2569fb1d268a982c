// load_cursor_data's reply written straight from the samples, and the metadata
// file replayed while it is decoded, held to the paths they replaced: the text to
// the JSON tree's dump (byte for byte), the replay to decode_metadata_v2 followed
// by convert_v2_to_legacy (value for value, and error for error on every prefix
// and many one-byte damages of a file).
#include "metadata/cursor_data_loader.h"
#include "metadata/metadata_file.h"
#include "metadata/record_reader.h"
#include "metadata/sections.h"
#include "msgpack_builder.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <limits>
#include <unistd.h>

namespace vantelor {
namespace cursor_reply_test {
namespace {

using OJson = nlohmann::ordered_json;
using test::B;

// What load_cursor_data answered before: the tree, dumped by the transport.
std::string tree_text(const CursorData& d) {
  return cursor_data_to_json_value(d).dump(-1, ' ', false, OJson::error_handler_t::replace);
}

class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  std::uint64_t next() {
    state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
    return state_ ^ (state_ >> 29);
  }

 private:
  std::uint64_t state_;
};

TEST(CursorReplyText, IsTheTreesDumpByteForByte) {
  const double inf = std::numeric_limits<double>::infinity();
  std::vector<CursorData> cases;
  cases.push_back(CursorData{});
  CursorData named;
  // Texts from the file: quotes, escapes, control characters, UTF-8, and bytes
  // that are no UTF-8, which the tree's dump replaces.
  named.metadata = {4294967295u, 0, -2147483647 - 1, 2147483647, -5, 7, "v2\"\\\n\t\x01\x1f", "caf\xc3\xa9 \xff\xfe end"};
  const double times[] = {0.0, -0.0, 1.0, 0.016, 1.0 / 60, 0.1 + 0.2, 1e-5, 1e-7, 123456789.125, 1e15, 1e16, 1e17,
                          1e21, 5e-324, 2.2250738585072014e-308, 1.7976931348623157e308, -3599.983333333333, inf,
                          -inf, std::nan("")};
  int k = 0;
  for (double t : times) {
    for (std::size_t shape = 0; shape < kCursorShapeNames.size(); shape += 6) {
      named.snapshots.push_back({t, k % 2 ? -2147483647 - 1 : 2147483647, -k, k % 3 == 0, static_cast<CursorShape>(shape)});
      ++k;
    }
  }
  for (std::size_t shape = 0; shape < kCursorShapeNames.size(); ++shape) {
    named.snapshots.push_back({0.5, 0, 0, false, static_cast<CursorShape>(shape)});
  }
  cases.push_back(named);
  CursorData only_version;
  only_version.metadata.editor_version = "v2";
  only_version.snapshots = {{0.0, 1, 2, true, CursorShape::Arrow}};
  cases.push_back(only_version);
  CursorData only_mode;
  only_mode.metadata.capture_mode = "custom_area";
  cases.push_back(only_mode);
  // A capture's worth of numbers of every size: random bit patterns as times.
  CursorData random;
  Random r(42);
  for (int i = 0; i < 200000; ++i) {
    const std::uint64_t bits = r.next();
    const double t = i % 2 ? std::bit_cast<double>(bits) : static_cast<double>(bits % 3600000) / 1000.0;
    random.snapshots.push_back({t, static_cast<std::int32_t>(bits >> 32), static_cast<std::int32_t>(bits),
                                (bits & 1) != 0, static_cast<CursorShape>(bits % kCursorShapeNames.size())});
  }
  cases.push_back(random);
  for (const CursorData& d : cases) {
    const std::string text = cursor_data_to_json(d);
    const std::string tree = tree_text(d);
    ASSERT_EQ(text.size(), tree.size());
    EXPECT_TRUE(text == tree) << "first difference at byte "
                              << std::mismatch(text.begin(), text.end(), tree.begin()).first - text.begin();
  }
}

// Value for value, with times compared by their bits (NaN included).
void expect_same(const CursorData& got, const CursorData& want, const std::string& what) {
  EXPECT_EQ(got.metadata, want.metadata) << what;
  ASSERT_EQ(got.snapshots.size(), want.snapshots.size()) << what;
  for (std::size_t i = 0; i < got.snapshots.size(); ++i) {
    const CursorSnapshot& a = got.snapshots[i];
    const CursorSnapshot& b = want.snapshots[i];
    EXPECT_EQ(std::bit_cast<std::uint64_t>(a.timestamp), std::bit_cast<std::uint64_t>(b.timestamp)) << what << " #" << i;
    EXPECT_EQ(a.x, b.x) << what << " #" << i;
    EXPECT_EQ(a.y, b.y) << what << " #" << i;
    EXPECT_EQ(a.button_pressed, b.button_pressed) << what << " #" << i;
    EXPECT_EQ(a.cursor_type, b.cursor_type) << what << " #" << i;
  }
}

// The replay made while decoding against the two steps it replaced: the same data
// when the file reads, the same error (kind and text) when it does not.
void expect_replay_matches(std::string_view bytes, const std::string& what) {
  const auto direct = decode_metadata_cursor(bytes);
  const auto full = decode_metadata_v2(bytes);
  ASSERT_EQ(direct.index(), full.index()) << what << ": "
                                          << (direct.index() ? std::get<1>(direct).message : std::get<1>(full).message);
  if (const auto* e = std::get_if<DecodeError>(&full)) {
    EXPECT_EQ(std::get<DecodeError>(direct).kind, e->kind) << what;
    EXPECT_EQ(std::get<DecodeError>(direct).message, e->message) << what;
    return;
  }
  expect_same(std::get<CursorData>(direct), convert_v2_to_legacy(std::get<RecordingMetadataV2>(full)), what);
}

RecordingMetadataV2 written_metadata() {
  RecordingMetadataV2 v;
  v.recording = {1280, 720, 2560, 1440, -10, 20, 30, 2.0, "2024-05-01T09:30:12.123+00:00", "v2", "window"};
  v.cursor.initial = {100, 200, true, 2};
  v.cursor.type_map = {"arrow", "i_beam", "pointing_hand", "Help", "wait"};
  for (int k = 0; k < 40; ++k) {
    CursorChange c{0.05 * (k + 1), {}, {}, {}, {}};
    if (k % 2) c.x = k * 1000 - 20000;
    if (k % 3) c.y = -k * 70000;
    if (k % 5 == 1) c.button_pressed = k % 10 == 1;
    if (k % 7 == 3) c.cursor_type = static_cast<std::uint64_t>(k) % 8;  // some beyond the type map
    v.cursor.changes.push_back(c);
  }
  v.keyboard = KeyboardData{{{0.5, "KeyA", KeyEventType::Down, KeyModifiers{true, false, false, false}},
                             {0.6, "KeyA", KeyEventType::Up, std::nullopt}}};
  v.audio = AudioData{true, false, std::nullopt};
  return v;
}

TEST(CursorReplay, IsTheDecodedFileConvertedValueForValue) {
  const std::string written = *encode_metadata_v2(written_metadata());
  expect_replay_matches(written, "as the capture writes it");

  // Forms the writer never makes but a reader accepts: the cursor's keys in another
  // order (type map and changes before the initial state), changes in array form or
  // keyed by index or by bin, nil values, unknown keys, other number markers.
  const B initial = B().m(4).s("x").i(-3).s("y").u(4).s("button_pressed").yes().s("cursor_type").u(1);
  B changes = B().a(9);
  changes.m(2).s("t").d(0.1).s("x").h("d1 ff 00");                        // int 16
  changes.m(3).s("x").h("ce 7f ff ff ff").s("t").h("ca 3f 80 00 00").s("extra").a(2).u(1).nil();  // float 32 t
  changes.m(2).s("t").u(2).s("y").h("d2 80 00 00 00");                     // an integer time, int 32
  changes.m(3).s("t").d(2.5).s("button_pressed").nil().s("cursor_type").h("cf 00 00 00 00 00 00 00 01");  // u64
  changes.a(5).d(3.0).nil().i(-7).no().u(0);                               // array form
  changes.m(2).u(0).d(3.5).u(4).u(2);                                      // keys by index
  changes.m(2).h("c4 01").raw("t").d(4.0).h("c4 0b").raw("cursor_type").u(9);  // bin keys
  changes.m(5).s("t").d(4.5).s("x").nil().s("y").nil().s("button_pressed").yes().s("cursor_type").nil();
  changes.m(1).s("t").h("d3 00 00 00 00 00 00 00 05");                     // int 64 time
  const B cursor_late_initial =
      B().m(3).s("type_map").a(3).s("arrow").s("crosshair").s("nope").s("changes").add(changes).s("initial").add(initial);
  const B info = B().m(8).s("video_width").u(800).s("video_height").u(600).s("capture_width").u(800)
                     .s("capture_height").u(600).s("fps").u(60).s("duration").d(4.5).s("editor_version").s("v2")
                     .s("capture_mode").nil();
  const std::string reordered = B().m(4).s("cursor").add(cursor_late_initial).s("keyboard").nil().s("recording").add(info)
                                    .s("version").u(2).str();
  expect_replay_matches(reordered, "keys out of order");
  const auto direct = decode_metadata_cursor(reordered);
  ASSERT_TRUE(std::holds_alternative<CursorData>(direct)) << std::get<DecodeError>(direct).message;
  EXPECT_EQ(std::get<CursorData>(direct).snapshots.size(), 10u);
  // The whole record in array form.
  const std::string arrays = B().a(3).u(2).add(info).a(3).add(initial).add(changes).a(1).s("i_beam").str();
  expect_replay_matches(arrays, "array form");

  // Every prefix of both files, and many one-byte damages: whatever the two readers
  // make of them, they make the same.
  for (const std::string* file : {&written, &reordered, &arrays}) {
    for (std::size_t n = 0; n < file->size(); ++n) expect_replay_matches(std::string_view(*file).substr(0, n), "prefix");
    for (std::size_t at = 0; at < file->size(); ++at) {
      for (const unsigned char b : {0x00, 0x01, 0x7f, 0x80, 0x85, 0x8f, 0x90, 0xa1, 0xae, 0xc0, 0xc1, 0xc2, 0xc3, 0xca, 0xcb,
                                    0xcc, 0xce, 0xd0, 0xd2, 0xdc, 0xde, 0xe0, 0xff}) {
        std::string damaged = *file;
        damaged[at] = static_cast<char>(b);
        expect_replay_matches(damaged, "byte " + std::to_string(at) + " = " + std::to_string(b));
        if (::testing::Test::HasFailure()) return;
      }
    }
  }
}

// read_msgpack<CursorDataV2>, which takes the common form of a change straight from its
// bytes, against the same section read by the general rules alone: the record
// reader, read_msgpack<CursorState>, and read_list of read_msgpack<CursorChange>.
constexpr std::array<FieldSpec, 3> kSectionFields{
    {{"initial", Presence::Required}, {"changes", Presence::Required}, {"type_map", Presence::Required}}};

CursorDataV2 general_section(MsgpackReader& r, const MsgHead& head) {
  CursorDataV2 out;
  read_record(r, head, {"struct CursorDataV2", kSectionFields}, [&](std::size_t i, const MsgHead& h) {
    switch (i) {
      case 0: out.initial = read_msgpack<CursorState>(r, h); break;
      case 1: out.changes = read_list<CursorChange>(r, h, [&](const MsgHead& e) { return read_msgpack<CursorChange>(r, e); }); break;
      case 2: out.type_map = read_list<std::string>(r, h, [](const MsgHead& e) { return read_text(e); }); break;
    }
  });
  return out;
}

// "" when both read the section alike; else what differs.
std::string compare_sections(const std::string& section) {
  const auto fast = decode_with(section, read_msgpack<CursorDataV2>);
  const auto general = decode_with(section, general_section);
  if (fast.index() != general.index()) return "one reads, the other does not";
  if (const auto* e = std::get_if<DecodeError>(&general)) {
    const auto& f = std::get<DecodeError>(fast);
    return f.kind == e->kind && f.message == e->message ? "" : "errors differ: " + f.message + " / " + e->message;
  }
  const auto& a = std::get<0>(fast);
  const auto& b = std::get<0>(general);
  if (!(a.initial == b.initial) || a.type_map != b.type_map || a.changes.size() != b.changes.size()) return "records differ";
  for (std::size_t i = 0; i < a.changes.size(); ++i) {
    const CursorChange& x = a.changes[i];
    const CursorChange& y = b.changes[i];
    if (std::bit_cast<std::uint64_t>(x.t) != std::bit_cast<std::uint64_t>(y.t) || x.x != y.x || x.y != y.y ||
        x.button_pressed != y.button_pressed || x.cursor_type != y.cursor_type) {
      return "change " + std::to_string(i) + " differs";
    }
  }
  return "";
}

TEST(CursorReplay, TheCommonFormIsReadAsTheGeneralRulesReadIt) {
  // Every field in many encodings, the fitting and the unfitting: right and wrong
  // markers, out-of-range values, nil, and pieces that end too soon.
  const std::vector<std::string> names = {"t", "x", "y", "button_pressed", "cursor_type", "z", "tt", "button_presses"};
  const std::vector<std::string> values = {
      "cb 3f f0 00 00 00 00 00 00", "cb 7f f8 00 00 00 00 00 01", "cb 80 00 00 00 00 00 00 00", "ca 3f 80 00 00",
      "00", "7f", "e0", "ff", "cc ff", "cd 12 34", "ce 7f ff ff ff", "ce 80 00 00 00", "ce ff ff ff ff",
      "cf 00 00 00 00 00 00 00 02", "d0 80", "d1 80 00", "d2 80 00 00 00", "d3 ff ff ff ff 7f ff ff ff",
      "d3 00 00 00 00 00 00 00 01", "c0", "c2", "c3", "c1", "a1 61", "c4 01 00", "90", "80", "cb 3f f0", "cd 12", ""};
  // The fitting encoding of each of the five fields.
  const std::string fitting[] = {"cb 40 09 21 fb 54 44 2d 18", "d1 fc 18", "cd 04 38", "c3", "02"};
  Random r(3);
  std::size_t differences = 0;
  std::size_t read = 0;
  for (int round = 0; round < 20000; ++round) {
    const std::size_t count = 1 + r.next() % 3;
    B list = B().a(static_cast<std::uint32_t>(count));
    for (std::size_t c = 0; c < count; ++c) {
      // Some of the five fields, "t" most often among them, in any order; now and
      // then one more entry: a field again, or a name that is none of them.
      std::vector<std::size_t> fields;
      for (std::size_t f = 0; f < 5; ++f) {
        if (r.next() % 10 < (f == 0 ? 9u : 6u)) fields.push_back(f);
      }
      for (std::size_t i = fields.size(); i > 1; --i) std::swap(fields[i - 1], fields[r.next() % i]);
      if (r.next() % 10 == 0) fields.push_back(r.next() % names.size());
      list.m(static_cast<std::uint32_t>(fields.size()));
      for (const std::size_t which : fields) {
        // The key as a str, or now and then as a bin or as the field's index.
        const auto form = r.next() % 15;
        if (form == 0 && which == 0) {
          list.h("c4 01").raw("t");
        } else if (form == 1 && which < 5) {
          list.u(which);
        } else {
          list.s(names[which]);
        }
        list.h(r.next() % 7 ? fitting[which % 5] : values[r.next() % values.size()]);
      }
    }
    std::string section = B().m(3).s("initial").m(4).s("x").u(0).s("y").u(0).s("button_pressed").no()
                              .s("cursor_type").u(0).s("changes").add(list).s("type_map").a(1).s("arrow").str();
    if (r.next() % 8 == 0) section.resize(r.next() % (section.size() + 1));  // cut short anywhere
    const std::string difference = compare_sections(section);
    if (!difference.empty() && ++differences <= 5) ADD_FAILURE() << difference << " for " << test::to_hex(section);
    read += std::holds_alternative<CursorDataV2>(decode_with(section, general_section));
  }
  EXPECT_EQ(differences, 0u);
  // Both outcomes are well represented.
  EXPECT_GT(read, 2000u);
  EXPECT_LT(read, 18000u);
}

class Folder {
 public:
  Folder() {
    char tmpl[] = "/tmp/vantelor-cursor-reply-XXXXXX";
    path_ = mkdtemp(tmpl);
  }
  ~Folder() { std::filesystem::remove_all(path_); }
  const std::filesystem::path& path() const { return path_; }
  void write(const char* name, std::string_view bytes) const { std::ofstream(path_ / name, std::ios::binary) << bytes; }

 private:
  std::filesystem::path path_;
};

TEST(CursorReplyText, TheLoadersTextIsTheOldAnswer) {
  {
    Folder f;
    ASSERT_TRUE(write_metadata_file(f.path(), written_metadata()).ok());
    const auto text = load_cursor_data_text(f.path());
    ASSERT_TRUE(text.ok()) << text.error();
    const auto bytes = read_whole_file(f.path() / kMetadataFileName).value();
    const CursorData old = convert_v2_to_legacy(std::get<RecordingMetadataV2>(decode_metadata_v2(bytes)));
    EXPECT_EQ(text.value().json, tree_text(old));
    EXPECT_EQ(text.value().snapshots, 41u);
    EXPECT_EQ(text.value().metadata, old.metadata);
  }
  {
    Folder f;
    const char* legacy = R"({"metadata":{"video_width":800,"video_height":600,"capture_width":800,"capture_height":600,)"
                         R"("editor_version":"v\u00e9"},"snapshots":[{"timestamp":0.5,"x":1,"y":2,"button_pressed":true},)"
                         R"([1e300, -10, 20, false, "help"]]})";
    f.write("cursor_data.json", legacy);
    const auto text = load_cursor_data_text(f.path());
    ASSERT_TRUE(text.ok()) << text.error();
    EXPECT_EQ(text.value().json, tree_text(parse_cursor_data_json(legacy).value()));
  }
  {
    Folder f;
    const auto text = load_cursor_data_text(f.path());
    ASSERT_FALSE(text.ok());
    EXPECT_EQ(text.error(), load_cursor_snapshots(f.path()).error());
  }
}

}  // namespace
}  // namespace cursor_reply_test
}  // namespace vantelor
