#include "export/export_records.h"
#include "export/ffmpeg_line_ring.h"

#include <gtest/gtest.h>

namespace vantelor {
namespace {

const char* kEdits =
    R"({"trim_regions":[],"quick_trim_start":0,"quick_trim_end":0,"speed_regions":[],"volume":1,"original_duration":60})";

template <class T>
std::string decode_error(const std::string& json) {
  try {
    (void)decode_value<T>(Json::parse(json), nullptr);
    return "";
  } catch (const DecodeFailure& f) {
    return f.reason;
  }
}

struct Case {
  const char* what;
  std::string json;
  std::string error;  // "" decodes
};

// What Debian's FFmpeg writes before it fails on a broken audio input, as the
// line collector hands it over (indentation trimmed); the metadata entry keeps its.
TEST(FfmpegLineRing, AFailureTextLeadsWithTheCauseAndLeavesTheBannerOut) {
  FfmpegLineRing ring;
  for (const char* line : {
           "ffmpeg version 5.1.6-0+deb12u1 Copyright (c) 2000-2024 the FFmpeg developers",
           "built with gcc 12 (Debian 12.2.0-14+deb12u1)",
           "configuration: --prefix=/usr --extra-version=0+deb12u1 --toolchain=hardened",
           "libavutil      57. 28.100 / 57. 28.100",
           "  libavcodec     59. 37.100 / 59. 37.100",
           "Input #0, h264, from 'pipe:0':",
           "Duration: N/A, bitrate: N/A",
           "Stream #0:0: Video: h264 (High), yuv420p(progressive), 64x48, 30 fps",
           "    encoder         : Lavf59.27.100",
           "[wav @ 0x55d0c8] invalid start code RIFF in RIFF header",
           "file:/tmp/x/audio.wav: Invalid data found when processing input",
       }) {
    ring.keep(line);
  }
  EXPECT_EQ(ring.text(),
            "[wav @ 0x55d0c8] invalid start code RIFF in RIFF header\n"
            "file:/tmp/x/audio.wav: Invalid data found when processing input\n"
            "Input #0, h264, from 'pipe:0':\n"
            "Duration: N/A, bitrate: N/A\n"
            "Stream #0:0: Video: h264 (High), yuv420p(progressive), 64x48, 30 fps\n"
            "    encoder         : Lavf59.27.100");
  // Banner lines take no room from the lines that explain.
  FfmpegLineRing small(2);
  for (const char* line : {"cause one", "ffmpeg version 5.1", "libavutil      57. 28.100 / 57. 28.100", "cause two"}) {
    small.keep(line);
  }
  EXPECT_EQ(small.text(), "cause one\ncause two");
}

TEST(ExportRecords, AudioEditOptionsDecodeRules) {
  const std::string edits = kEdits;
  auto with = [&](const std::string& extra) { return edits.substr(0, edits.size() - 1) + "," + extra + "}"; };
  for (const Case& c : std::vector<Case>{
           {"minimal", edits, ""},
           {"unknown keys are skipped", with(R"("zzz":null,"aaa":[1])"), ""},
           {"null list refused", with(R"("volume_segments":null)"), "invalid type: null, expected a sequence"},
           {"missing fields in declaration order", R"({"volume":1,"original_duration":1})", "missing field `trim_regions`"},
           {"missing after the lists", R"({"trim_regions":[],"speed_regions":[],"volume":1,"original_duration":1})",
            "missing field `quick_trim_start`"},
           // "original_duration" < "volume" in byte order, so its type error wins over the missing fields.
           {"type error before missing", R"({"volume":"x","original_duration":"y"})",
            "invalid type: string \"y\", expected f64"},
           {"speed 0 refused", with(R"("speed_regions":[{"start_time":1,"end_time":2,"speed":0}])"),
            "invalid value: floating point `0.0`, expected a speed above 0"},
           {"negative mapping speed refused",
            with(R"("segment_mappings":[{"timelineStart":0,"timelineEnd":1,"sourceStart":0,"sourceEnd":1,"speed":-2}])"),
            "invalid value: floating point `-2.0`, expected a speed above 0"},
           {"mapping with segmentId",
            with(R"("segment_mappings":[{"timelineStart":0,"timelineEnd":1,"sourceStart":0,"sourceEnd":1,"speed":1,"segmentId":"s"}])"),
            ""},
           {"array of 7 fails at original_duration", R"([[],0,0,[],1,null,[]])",
            "invalid length 7, expected struct AudioEditOptions with 17 elements"},
           {"array of 9 fails at mic_audio_path", R"([[],0,0,[],1,null,[],[],60])",
            "invalid length 9, expected struct AudioEditOptions with 17 elements"},
           {"array of 10 defaults the rest", R"([[],0,0,[],1,null,[],[],60,null])", ""},
           {"array too long", R"([[],0,0,[],1,null,[],[],60,null,null,null,null,[],null,null,null,1])",
            "invalid length 18, expected struct AudioEditOptions with 17 elements"},
           {"not a record", "5", "invalid type: integer `5`, expected struct AudioEditOptions"},
       }) {
    EXPECT_EQ(decode_error<AudioEditOptions>(c.json), c.error) << c.what;
  }
}

TEST(ExportRecords, DefaultsAndArrayForms) {
  const auto o = decode_value<AudioEditOptions>(
      Json::parse(R"({"trim_regions":[[ "t", 1, 2 ]],"quick_trim_start":0,"quick_trim_end":0,)"
                  R"("speed_regions":[{"start_time":1,"end_time":2,"speed":2}],"volume":0.5,"original_duration":60})"),
      nullptr);
  EXPECT_FALSE(o.mic_volume);
  EXPECT_EQ(o.mic_volume_or_default(), 1.0);  // never `volume`
  EXPECT_TRUE(o.volume_segments.empty());
  EXPECT_EQ(o.trim_regions[0].id, "t");
  EXPECT_EQ(o.speed_regions[0].id, "");

  const auto mux = decode_value<AudioMuxConfig>(Json::parse(std::string("[null,null,") + kEdits + "]"), nullptr);
  EXPECT_FALSE(mux.system_audio_path);
  EXPECT_EQ(decode_error<AudioMuxConfig>("[null,null]"), "invalid length 2, expected struct AudioMuxConfig with 3 elements");
}

TEST(ExportRecords, ChunkExportSettingsFps) {
  for (const Case& c : std::vector<Case>{
           {"30", R"({"output_path":"/a.mp4","width":2,"height":2,"fps":30,"audio_path":null})", ""},
           {"30.0", R"({"output_path":"/a.mp4","width":2,"height":2,"fps":30.0,"audio_path":null})",
            "invalid type: floating point `30.0`, expected u32"},
           {"29.97", R"({"output_path":"/a.mp4","width":2,"height":2,"fps":29.97,"audio_path":null})",
            "invalid type: floating point `29.97`, expected u32"},
           {"-1", R"({"output_path":"/a.mp4","width":2,"height":2,"fps":-1,"audio_path":null})",
            "invalid value: integer `-1`, expected u32"},
           {"2^32", R"({"output_path":"/a.mp4","width":2,"height":2,"fps":4294967296,"audio_path":null})",
            "invalid value: integer `4294967296`, expected u32"},
       }) {
    EXPECT_EQ(decode_error<ChunkExportSettings>(c.json), c.error) << c.what;
  }
}

TEST(ExportRecords, DebugText) {
  const auto o = decode_value<AudioEditOptions>(Json::parse(kEdits), nullptr);
  EXPECT_EQ(debug_text(o),
            "AudioEditOptions { trim_regions: [], quick_trim_start: 0.0, quick_trim_end: 0.0, speed_regions: [], "
            "volume: 1.0, mic_volume: None, volume_segments: [], mic_volume_segments: [], original_duration: 60.0, "
            "mic_audio_path: None, background_music: None, video_output_duration: None, outro_bgm: None, "
            "segment_mappings: [], click_sound: None, audio_offset: None, mic_audio_offset: None }");
  EXPECT_EQ(debug_text(SegmentMapping{0, 1.5, 0.00001, 1e16, 2}),
            "SegmentMapping { timeline_start: 0.0, timeline_end: 1.5, source_start: 1e-5, source_end: 1e16, speed: 2.0 }");
  EXPECT_EQ(debug_text(ClickSoundConfig{"C:\\a \"b\"", 0.5}), R"(ClickSoundConfig { path: "C:\\a \"b\"", volume: 0.5 })");
}

}  // namespace
}  // namespace vantelor
