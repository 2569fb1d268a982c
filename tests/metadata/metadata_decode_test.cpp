// The reading rules: both record forms, key forms, the scalar table, the error
// kinds, and input built to exhaust memory or the stack.
#include "metadata/metadata_file.h"
#include "metadata/sections.h"
#include "msgpack_builder.h"

#include <gtest/gtest.h>

#include <functional>

namespace vantelor {
namespace {

using test::B;
using K = DecodeErrorKind;

B state() { return B().m(4).s("x").u(1).s("y").u(2).s("button_pressed").no().s("cursor_type").u(0); }
B cursor() { return B().m(3).s("initial").add(state()).s("changes").a(0).s("type_map").a(1).s("arrow"); }
B info_fields(B b) {
  return b.s("video_width").u(1920).s("video_height").u(1080).s("capture_width").u(1920).s("capture_height").u(1080);
}
B info() { return info_fields(B().m(8)).s("capture_offset_x").u(0).s("capture_offset_y").u(0).s("fps").u(60).s("duration").d(1.0); }
B file_with_recording(const B& rec) { return B().m(3).s("version").u(2).s("recording").add(rec).s("cursor").add(cursor()); }

template <class T>
std::string error_of(const std::variant<T, DecodeError>& r) {
  return std::holds_alternative<DecodeError>(r) ? std::get<DecodeError>(r).message : "";
}

// Every row is a whole input to one reader and the error it must end with.
struct ErrorRow {
  const char* what;
  std::function<std::variant<int, DecodeError>(std::string_view)> reader;
  std::string bytes;
  K kind;
  const char* text;  // a part of the message
};

template <auto Decode>
std::variant<int, DecodeError> run(std::string_view bytes) {
  auto r = decode_with(bytes, [](MsgpackReader& rd, const MsgHead& h) {
    (void)Decode(rd, h);
    return 0;
  });
  if (auto* e = std::get_if<DecodeError>(&r)) return *e;
  return 0;
}
std::variant<int, DecodeError> run_file(std::string_view bytes) {
  auto r = decode_metadata_v2(bytes);
  if (auto* e = std::get_if<DecodeError>(&r)) return *e;
  return 0;
}

TEST(MetadataDecode, ErrorTable) {
  const auto change = run<read_msgpack<CursorChange>>;
  const auto cdata = run<read_msgpack<CursorDataV2>>;
  const auto event = run<read_msgpack<KeyboardEvent>>;
  const auto kdata = run<read_msgpack<KeyboardData>>;
  const auto adata = run<read_msgpack<std::optional<AudioData>>>;
  const auto track = run<read_msgpack<AudioTrackInfo>>;
  const auto etype = run<read_msgpack<KeyEventType>>;
  const auto mods = run<read_msgpack<std::optional<KeyModifiers>>>;
  const B t = B().s("t").d(0.5);
  const std::vector<ErrorRow> rows = {
      {"empty file", run_file, "", K::UnexpectedEnd, "unexpected end"},
      {"cut inside a value", run_file, info().str().substr(0, 20), K::UnexpectedEnd, "unexpected end"},
      {"reserved byte", run_file, "\xc1", K::WrongMarker, "0xc1"},
      {"not a record", run_file, B().u(5).str(), K::InvalidType, "integer `5`, expected struct RecordingMetadataV2"},
      {"bin at top", run_file, B().h("c4 02 02 05").str(), K::InvalidType, "expected struct RecordingInfo"},
      {"wrong-case key", run_file, B().m(1).s("Version").u(2).str(), K::MissingField, "missing field `version`"},
      {"top array of 4", run_file, B().a(4).u(2).add(info()).add(cursor()).nil().str(), K::InvalidLength,
       "invalid length 4, expected struct RecordingMetadataV2 with 5 elements"},
      {"top array of 6", run_file, B().a(6).u(2).add(info()).add(cursor()).nil().nil().u(0).str(), K::LengthMismatch,
       "expected 5"},
      {"second recording", run_file,
       B().m(4).s("version").u(2).s("recording").add(info()).s("recording").add(info()).s("cursor").add(cursor()).str(),
       K::DuplicateField, "duplicate field `recording`"},
      {"recording array of 4", run_file, file_with_recording(B().a(4).u(1).u(1).u(1).u(1)).str(), K::InvalidLength,
       "invalid length 6, expected struct RecordingInfo with 11 elements"},
      {"recording array of 7", run_file, file_with_recording(B().a(7).u(1).u(1).u(1).u(1).u(0).u(0).u(60)).str(),
       K::InvalidLength, "invalid length 7"},
      {"recording array of 12", run_file,
       file_with_recording(B().a(12).u(1).u(1).u(1).u(1).u(0).u(0).u(60).d(0).nil().nil().nil().nil()).str(),
       K::LengthMismatch, "expected 11"},
      {"no fps", run_file, file_with_recording(info_fields(B().m(5)).s("duration").d(1)).str(), K::MissingField,
       "missing field `fps`"},
      {"fps as float", run_file, file_with_recording(info_fields(B().m(6)).s("fps").d(60).s("duration").d(1)).str(),
       K::InvalidType, "floating point `60`, expected u32"},
      {"fps negative", run_file, file_with_recording(info_fields(B().m(6)).s("fps").i(-1).s("duration").d(1)).str(),
       K::InvalidValue, "integer `-1`, expected u32"},
      {"fps as text", run_file, file_with_recording(info_fields(B().m(6)).s("fps").s("60").s("duration").d(1)).str(),
       K::WrongMarker, "fixstr"},
      {"width past i32", run_file,
       file_with_recording(B().m(7).s("video_width").u(1).s("video_height").u(1).s("capture_width").u(2147483648u)
                               .s("capture_height").u(1).s("fps").u(60).s("duration").d(1)).str(),
       K::InvalidValue, "expected i32"},
      {"invalid UTF-8 text", run_file,
       file_with_recording(info_fields(B().m(7)).s("fps").u(60).s("duration").d(1).s("created_at").h("a2 c3 28")).str(),
       K::Utf8, "utf-8"},
      {"invalid UTF-8 bin text", run_file,
       file_with_recording(info_fields(B().m(7)).s("fps").u(60).s("duration").d(1).s("capture_mode").h("c4 01 ff")).str(),
       K::InvalidValue, "byte array, expected a string"},
      {"signed key", cdata, B().m(1).h("d0 00").add(state()).str(), K::InvalidType, "expected field identifier"},
      {"float key", cdata, B().m(1).d(0).add(state()).str(), K::InvalidType, "field identifier"},
      {"array key", cdata, B().m(1).a(0).add(state()).str(), K::InvalidType, "field identifier"},
      {"no type_map", cdata, B().m(2).s("initial").add(state()).s("changes").a(0).str(), K::MissingField, "`type_map`"},
      {"neither list", cdata, B().m(1).s("initial").add(state()).str(), K::MissingField, "`changes`"},
      {"changes nil", cdata, B().m(3).s("initial").add(state()).s("changes").nil().s("type_map").a(0).str(),
       K::InvalidType, "nil, expected a sequence"},
      {"changes bin with bytes", cdata, B().m(3).s("initial").add(state()).s("changes").h("c4 01 07").s("type_map").a(0).str(),
       K::InvalidType, "integer `7`, expected struct CursorChange"},
      {"initial nil", cdata, B().m(3).s("initial").nil().s("changes").a(0).s("type_map").a(0).str(), K::InvalidType,
       "expected struct CursorState"},
      {"section array of 2", cdata, B().a(2).add(state()).a(0).str(), K::InvalidLength,
       "invalid length 2, expected struct CursorDataV2 with 3 elements"},
      {"change without t", change, B().m(1).s("x").u(1).str(), K::MissingField, "missing field `t`"},
      {"x twice, first nil", change, B().m(3).add(t).s("x").nil().s("x").u(1).str(), K::DuplicateField,
       "duplicate field `x`"},
      {"change array of 4", change, B().a(4).d(0).nil().nil().yes().str(), K::InvalidLength,
       "invalid length 4, expected struct CursorChange with 5 elements"},
      {"change array of 6", change, B().a(6).d(0).nil().nil().yes().nil().nil().str(), K::LengthMismatch, "expected 5"},
      {"cursor_type -1", change, B().m(2).add(t).s("cursor_type").i(-1).str(), K::InvalidValue, "expected u64"},
      {"cursor_type 1.0", change, B().m(2).add(t).s("cursor_type").d(1).str(), K::InvalidType, "expected u64"},
      {"cursor_type text", change, B().m(2).add(t).s("cursor_type").s("arrow").str(), K::WrongMarker, "fixstr"},
      {"button as 1", change, B().m(2).add(t).s("button_pressed").u(1).str(), K::InvalidType, "expected a boolean"},
      {"t as bool", change, B().m(1).s("t").yes().str(), K::InvalidType, "boolean `true`, expected f64"},
      {"type index 2", etype, B().u(2).str(), K::InvalidValue, "variant index 0 <= i < 2"},
      {"type signed 1", etype, B().h("d0 01").str(), K::InvalidType, "variant identifier"},
      {"type Down", etype, B().s("Down").str(), K::UnknownVariant, "unknown variant `Down`, expected `down` or `up`"},
      {"type map to true", etype, B().m(1).s("down").yes().str(), K::WrongMarker, "true"},
      {"type map of 2", etype, B().m(2).s("down").nil().s("up").nil().str(), K::LengthMismatch, "expected 1"},
      {"event without key", event, B().m(2).add(t).s("type").s("up").str(), K::MissingField, "`key`"},
      {"event array of 3", event, B().a(3).d(0).s("A").s("up").str(), K::InvalidLength,
       "invalid length 3, expected struct KeyboardEvent with 4 elements"},
      {"event array of 5", event, B().a(5).d(0).s("A").s("up").nil().nil().str(), K::LengthMismatch, "expected 4"},
      {"ctrl as 1", mods, B().m(1).s("ctrl").u(1).str(), K::InvalidType, "expected a boolean"},
      {"modifiers of 5", mods, B().a(5).yes().yes().yes().yes().yes().str(), K::LengthMismatch, "expected 4"},
      {"keyboard empty array", kdata, B().a(0).str(), K::InvalidLength,
       "invalid length 0, expected struct KeyboardData with 1 element"},
      {"events as map", kdata, B().m(1).s("events").m(0).str(), K::InvalidType, "map, expected a sequence"},
      {"no microphone", adata, B().m(1).s("system_audio").yes().str(), K::MissingField, "`microphone`"},
      {"no booleans", adata, B().m(0).str(), K::MissingField, "`system_audio`"},
      {"system_audio 1", adata, B().m(2).s("system_audio").u(1).s("microphone").no().str(), K::InvalidType, "boolean"},
      {"system_audio twice", adata, B().m(2).s("system_audio").yes().s("system_audio").yes().str(), K::DuplicateField,
       "`system_audio`"},
      {"audio array of 2", adata, B().a(2).yes().no().str(), K::InvalidLength,
       "invalid length 2, expected struct AudioData with 3 elements"},
      {"audio array of 4", adata, B().a(4).yes().no().nil().nil().str(), K::LengthMismatch, "expected 3"},
      {"audio empty bin", adata, B().h("c4 00").str(), K::InvalidLength, "invalid length 0"},
      {"audio bytes", adata, B().h("c4 01 01").str(), K::InvalidType, "integer `1`, expected a boolean"},
      {"audio bad text", adata, B().h("a1 ff").str(), K::Utf8, "utf-8"},
      {"tracks with bytes", adata, B().a(3).yes().no().h("c4 01 01").str(), K::InvalidType, "struct AudioTrackInfo"},
      {"track without channels", track, B().m(3).s("id").s("1").s("type").u(0).s("sample_rate").u(1).str(),
       K::MissingField, "`channels`"},
      {"track array of 3", track, B().a(3).s("1").u(0).u(1).str(), K::InvalidLength,
       "invalid length 3, expected struct AudioTrackInfo with 4 elements"},
      {"channels 256", track, B().a(4).s("1").u(0).u(1).u(256).str(), K::InvalidValue, "expected u8"},
      {"channels -1", track, B().a(4).s("1").u(0).u(1).i(-1).str(), K::InvalidValue, "expected u8"},
      {"channels 2.0", track, B().a(4).s("1").u(0).u(1).d(2).str(), K::InvalidType, "expected u8"},
      {"type Microphone", track, B().a(4).s("1").s("Microphone").u(1).u(1).str(), K::UnknownVariant,
       "`system` or `microphone`"},
      {"type signed 0", track, B().a(4).s("1").h("d0 00").u(1).u(1).str(), K::InvalidType, "variant identifier"},
  };
  for (const ErrorRow& row : rows) {
    const auto r = row.reader(row.bytes);
    ASSERT_TRUE(std::holds_alternative<DecodeError>(r)) << row.what;
    const DecodeError& e = std::get<DecodeError>(r);
    EXPECT_EQ(decode_error_kind_name(e.kind), std::string(decode_error_kind_name(row.kind))) << row.what << ": " << e.message;
    EXPECT_NE(e.message.find(row.text), std::string::npos) << row.what << ": " << e.message;
  }
}

template <auto Decode>
auto ok(const B& b) {
  auto r = decode_with(b.str(), [](MsgpackReader& rd, const MsgHead& h) { return Decode(rd, h); });
  EXPECT_FALSE(std::holds_alternative<DecodeError>(r)) << error_of(r);
  return std::get<0>(r);
}

TEST(MetadataDecode, AcceptedForms) {
  const B t = B().s("t").d(0.5);
  // Reverse key order, position keys, bin keys, skipped unknown keys whatever they hold.
  EXPECT_EQ(ok<read_msgpack<CursorState>>(B().m(4).s("cursor_type").u(3).s("button_pressed").yes().s("y").i(-2).s("x").u(9)),
            (CursorState{9, -2, true, 3}));
  EXPECT_EQ(ok<read_msgpack<CursorState>>(B().m(6).u(0).u(9).h("c4 01 79").u(8).u(2).yes().u(3).u(1).u(4).m(1).s("z").a(2)
                                        .u(1).u(2).s("zz").h("c7 01 05 00")),
            (CursorState{9, 8, true, 1}));
  EXPECT_EQ(ok<read_msgpack<CursorState>>(B().a(4).h("d0 05").h("cf 00 00 00 00 00 00 00 07").no().h("d0 05")),
            (CursorState{5, 7, false, 5}));
  // Optional fields: nil is absent; x without y; time from an integer.
  EXPECT_EQ(ok<read_msgpack<CursorChange>>(B().m(2).add(t).s("x").nil()), (CursorChange{0.5, {}, {}, {}, {}}));
  EXPECT_EQ(ok<read_msgpack<CursorChange>>(B().m(3).add(t).s("x").u(5).s("z").u(1)), (CursorChange{0.5, 5, {}, {}, {}}));
  EXPECT_EQ(ok<read_msgpack<CursorChange>>(B().a(5).u(3).nil().nil().yes().nil()), (CursorChange{3.0, {}, {}, true, {}}));
  EXPECT_EQ(ok<read_msgpack<CursorChange>>(B().m(1).s("t").h("ca 3f c0 00 00")).t, 1.5);
  EXPECT_EQ(ok<read_msgpack<CursorDataV2>>(B().m(4).s("initial").add(state()).u(1).h("c4 00").s("type_map").a(0).u(3).s("x"))
                .changes.size(),
            0u);
  EXPECT_EQ(ok<read_msgpack<CursorDataV2>>(B().a(3).add(state()).a(0).a(1).h("c4 01 41")).type_map,
            std::vector<std::string>{"A"});

  EXPECT_EQ(ok<read_msgpack<KeyEventType>>(B().u(1)), KeyEventType::Up);
  EXPECT_EQ(ok<read_msgpack<KeyEventType>>(B().m(1).s("down").nil()), KeyEventType::Down);
  EXPECT_EQ(ok<read_msgpack<KeyEventType>>(B().h("c4 02 75 70")), KeyEventType::Up);
  EXPECT_EQ(ok<read_msgpack<std::optional<KeyModifiers>>>(B().m(2).s("ctrl").yes().s("alt").no()), (KeyModifiers{false, true, false, false}));
  EXPECT_EQ(ok<read_msgpack<std::optional<KeyModifiers>>>(B().a(1).yes()), (KeyModifiers{true, false, false, false}));
  EXPECT_EQ(ok<read_msgpack<std::optional<KeyModifiers>>>(B().a(0)), KeyModifiers{});
  EXPECT_EQ(ok<read_msgpack<KeyboardEvent>>(B().a(4).d(1).s("A").s("up").nil()).modifiers, std::nullopt);
  EXPECT_EQ(ok<read_msgpack<KeyboardEvent>>(B().m(4).add(t).s("key").s("A").s("type").s("up").s("extra").m(0)).key, "A");
  EXPECT_EQ(ok<read_msgpack<KeyboardData>>(B().a(1).a(0)).events.size(), 0u);

  EXPECT_EQ(ok<read_msgpack<std::optional<AudioData>>>(B().m(2).s("system_audio").yes().s("microphone").no()), (AudioData{true, false, {}}));
  EXPECT_EQ(ok<read_msgpack<std::optional<AudioData>>>(B().m(4).s("system_audio").yes().s("microphone").no().s("tracks").a(0).u(3).u(1))
                .value()
                .tracks,
            std::vector<AudioTrackInfo>{});
  EXPECT_EQ(ok<read_msgpack<std::optional<AudioData>>>(B().a(3).yes().no().nil()), (AudioData{true, false, {}}));
  EXPECT_EQ(ok<read_msgpack<std::optional<AudioData>>>(B().nil()), std::nullopt);
  EXPECT_EQ(ok<read_msgpack<std::optional<AudioData>>>(B().a(3).yes().no().h("c4 00")).value().tracks, std::vector<AudioTrackInfo>{});
  EXPECT_EQ(ok<read_msgpack<AudioTrackInfo>>(B().a(4).s("1").m(1).s("microphone").nil().h("ce 00 00 bb 80").h("d0 02")),
            (AudioTrackInfo{"1", AudioTrackType::Microphone, 48000, 2}));
}

TEST(MetadataDecode, ContainerForms) {
  const auto file = [](const B& b) {
    auto r = decode_metadata_v2(b.str());
    EXPECT_TRUE(std::holds_alternative<RecordingMetadataV2>(r)) << error_of(r);
    return std::holds_alternative<RecordingMetadataV2>(r) ? std::get<RecordingMetadataV2>(r) : RecordingMetadataV2{};
  };
  // Position keys at the top; unknown positions skipped; trailing bytes ignored.
  const auto a = file(B().m(5).u(0).u(3).u(1).add(info()).u(2).add(cursor()).u(5).a(1).u(1).s("keyboard").nil().h("c1 c1"));
  EXPECT_EQ(a.version, 3u);
  EXPECT_EQ(a.recording.fps, 60u);
  EXPECT_FALSE(a.keyboard.has_value());
  const auto b = file(B().a(5).u(2).add(info()).add(cursor()).nil().nil());
  EXPECT_FALSE(b.audio.has_value());
  // Missing offsets are 0; an 8-element recording array leaves the texts absent;
  // integers in any form for fps and duration.
  const auto c = file(file_with_recording(info_fields(B().m(7)).s("fps").h("cf 00 00 00 00 00 00 00 3c").s("duration").u(5).u(11).u(1)));
  EXPECT_EQ(c.recording.capture_offset_x, 0);
  EXPECT_EQ(c.recording.fps, 60u);
  EXPECT_EQ(c.recording.duration, 5.0);
  const auto d = file(file_with_recording(B().a(8).u(1).u(1).u(1).u(1).u(0).u(0).h("d0 3c").h("ca 3f c0 00 00")));
  EXPECT_EQ(d.recording.duration, 1.5);
  EXPECT_EQ(d.recording.fps, 60u);
  EXPECT_FALSE(d.recording.created_at.has_value());
  const auto e = file(file_with_recording(info_fields(B().m(7)).s("fps").u(60).s("duration").d(1).s("editor_version").h("c4 02 76 32")));
  EXPECT_EQ(e.recording.editor_version, "v2");
  // A malformed audio section makes the whole file unreadable.
  const B with_bad_audio = B().m(4).s("version").u(2).s("recording").add(info()).s("cursor").add(cursor()).s("audio").u(1);
  const auto bad_audio = decode_metadata_v2(with_bad_audio.str());
  EXPECT_TRUE(std::holds_alternative<DecodeError>(bad_audio));
}

TEST(MetadataDecode, NestingBudget) {
  const auto with_nested = [](int depth) {
    B b = B().m(4).s("version").u(2).s("recording").add(info()).s("cursor").add(cursor()).s("unknown");
    for (int k = 0; k < depth; ++k) b.a(1);
    b.nil();
    return b.str();
  };
  EXPECT_TRUE(std::holds_alternative<RecordingMetadataV2>(decode_metadata_v2(with_nested(1022))));
  const auto deep = decode_metadata_v2(with_nested(1023));
  ASSERT_TRUE(std::holds_alternative<DecodeError>(deep));
  EXPECT_EQ(std::get<DecodeError>(deep).kind, K::DepthLimit);
}

TEST(MetadataDecode, HostileInputFailsWithoutExhaustingMemory) {
  const auto kind_of = [](const std::string& bytes) {
    auto r = decode_metadata_v2(bytes);
    return std::holds_alternative<DecodeError>(r) ? std::get<DecodeError>(r).kind : K::UnexpectedEnd;
  };
  const B head = B().m(3).s("version").u(2).s("recording").add(info()).s("cursor").m(3).s("initial").add(state());
  // Announced counts of 2^32 - 1 with a few bytes behind them.
  EXPECT_EQ(kind_of(B(head).s("changes").h("dd ff ff ff ff").str()), K::UnexpectedEnd);
  EXPECT_EQ(kind_of(B(head).s("changes").h("dd ff ff ff ff 90 90 90").str()), K::InvalidLength);
  EXPECT_EQ(kind_of(B(head).s("type_map").h("dd ff ff ff ff a1 41").str()), K::UnexpectedEnd);
  EXPECT_EQ(kind_of(B().h("df ff ff ff ff").str()), K::UnexpectedEnd);
    EXPECT_EQ(kind_of(B().m(1).s("x").h("db ff ff ff ff 41").str()), K::UnexpectedEnd);
  EXPECT_EQ(kind_of(B().m(1).s("x").h("c6 ff ff ff ff").str()), K::UnexpectedEnd);
  EXPECT_EQ(kind_of(B().m(1).s("x").h("c9 ff ff ff ff 01").str()), K::UnexpectedEnd);
  // An unknown key whose value claims 2^32 - 1 maps: skipped lazily until the bytes end.
  EXPECT_EQ(kind_of(B().m(1).s("x").h("dd ff ff ff ff").str() + std::string(100000, '\x80')), K::UnexpectedEnd);
  // Nesting far past the budget ends with the depth error, not a stack overflow.
  EXPECT_EQ(kind_of(B().m(1).s("x").str() + std::string(1'000'000, '\x91')), K::DepthLimit);
  // Every cut of a valid file is an unexpected end, never a crash or a value.
  RecordingMetadataV2 v;
  v.recording = {1, 1, 1, 1, 0, 0, 60, 1.0, "x", {}, {}};
  v.cursor = {{1, 2, true, 0}, {{0.1, 5, 5, {}, 1}}, {"arrow"}};
  v.keyboard = KeyboardData{{{0.2, "A", KeyEventType::Down, KeyModifiers{}}}};
  const std::string bytes = *encode_metadata_v2(v);
  for (std::size_t n = 0; n < bytes.size(); ++n) {
    EXPECT_EQ(kind_of(bytes.substr(0, n)), K::UnexpectedEnd) << n;
  }
}

}  // namespace
}  // namespace vantelor
