// The second pass's text: the two-track chains with their letter labels, the four
// argument lists, and the duration probes' parsing.
#include "export/audio_duration.h"
#include "export/remux/dual_track_chain.h"
#include "export/remux/two_pass_builders.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

namespace vantelor::test {
namespace {

using Args = std::vector<std::string>;

AudioEditOptions edits(double duration = 10) {
  AudioEditOptions o;
  o.original_duration = duration;
  return o;
}
SegmentMapping mapping(double ts, double te, double ss, double se, double speed) { return {ts, te, ss, se, speed}; }
Args concat(Args a, const Args& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(DualTrackChain, PartExamplesAndLetterLabels) {
  struct Case {
    const char* what;
    AudioEditOptions options;
    bool is_mic;
    std::int64_t delay_ms;
    double lead_trim;
    std::string chain;
  };
  AudioEditOptions worked = edits(10);
  worked.segment_mappings = {mapping(0, 5, 0, 5, 1), mapping(5, 6, 8, 10, 2)};
  AudioEditOptions whole = edits(10);
  whole.segment_mappings = {mapping(0, 10, 0.005, 9.995, 1)};
  whole.trim_regions = {{"t", 1, 2}};  // ignored beside mappings
  AudioEditOptions one_cut = edits(10);
  one_cut.segment_mappings = {mapping(0, 3.333, 2, 7, 1.5)};
  AudioEditOptions quick = edits(20);
  quick.quick_trim_start = 1;
  quick.quick_trim_end = 1;
  AudioEditOptions crossed = edits(20);
  crossed.quick_trim_start = 12;
  crossed.quick_trim_end = 12;
  AudioEditOptions two_kept = edits(10);
  two_kept.trim_regions = {{"b", 6, 7}, {"a", 2, 3}};  // sorted by start on a copy
  AudioEditOptions loud_mic = edits(10);
  loud_mic.mic_volume = 0.5;
  loud_mic.volume = 2;  // the system track's

  const Case cases[] = {
      {"nothing", edits(), false, 0, 0, "[1:a]anull[sys]"},
      {"nothing, mic", edits(), true, 0, 0, "[2:a]anull[mic]"},
      {"lead trim", edits(), true, 0, 0.25, "[2:a]atrim=start=0.250,asetpts=PTS-STARTPTS[mic]"},
      {"delay", edits(), false, 1500, 0, "[1:a]adelay=1500|1500[sys]"},
      {"worked example", worked, false, 1500, 0,
       "[1:a]adelay=1500|1500,asplit=2[ssp0][ssp1];[ssp0]atrim=start=0:end=5,asetpts=PTS-STARTPTS[sspa0];"
       "[ssp1]atrim=start=8:end=10,asetpts=PTS-STARTPTS,atempo=2.000000[sspa1];[sspa0][sspa1]concat=n=2:v=0:a=1[sys]"},
      {"worked example, mic", worked, true, 0, 0.5,
       "[2:a]atrim=start=0.500,asetpts=PTS-STARTPTS,asplit=2[msp0][msp1];[msp0]atrim=start=0:end=5,"
       "asetpts=PTS-STARTPTS[mspa0];[msp1]atrim=start=8:end=10,asetpts=PTS-STARTPTS,atempo=2.000000[mspa1];"
       "[mspa0][mspa1]concat=n=2:v=0:a=1[mic]"},
      {"whole mapping writes no cut", whole, false, 1500, 0, "[1:a]adelay=1500|1500[sys]"},
      {"one mapping", one_cut, false, 0, 0, "[1:a]atrim=start=2:end=7,asetpts=PTS-STARTPTS,atempo=1.500000[sys]"},
      {"quick trims", quick, false, 0, 0, "[1:a]atrim=start=1:end=19,asetpts=PTS-STARTPTS[sys]"},
      {"trims that cross leave it uncut", crossed, false, 0, 0, "[1:a]anull[sys]"},
      {"two kept intervals", two_kept, false, 0, 0,
       "[1:a]asplit=3[s0][s1][s2];[s0]atrim=start=0:end=2,asetpts=PTS-STARTPTS[sa0];[s1]atrim=start=3:end=6,"
       "asetpts=PTS-STARTPTS[sa1];[s2]atrim=start=7:end=10,asetpts=PTS-STARTPTS[sa2];[sa0][sa1][sa2]concat=n=3:v=0:"
       "a=1[sys]"},
      {"mic volume defaults apart", loud_mic, true, 0, 0, "[2:a]volume=0.5[mic]"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(build_dual_track_chains(c.options, c.is_mic, c.is_mic ? "mic" : "sys", c.delay_ms, c.lead_trim), c.chain)
        << c.what;
  }
}

TEST(DualTrackChain, ASpeedRegionWithoutCutsChangesOnlyItsStretch) {
  AudioEditOptions o = edits(10);
  o.speed_regions = {{"r", 2, 4, 2}};
  EXPECT_EQ(build_dual_track_chains(o, false, "sys", 0, 0),
            "[1:a]asplit=3[s0][s1][s2];[s0]atrim=start=0:end=2,asetpts=PTS-STARTPTS[sa0];[s1]atrim=start=2:end=4,"
            "asetpts=PTS-STARTPTS,atempo=2.000000[sa1];[s2]atrim=start=4:end=10,asetpts=PTS-STARTPTS[sa2];"
            "[sa0][sa1][sa2]concat=n=3:v=0:a=1[sys]");
}

TEST(DualTrackChain, ATimelineGapBecomesSilence) {
  AudioEditOptions o = edits(10);
  o.segment_mappings = {mapping(0, 2, 0, 2, 1), mapping(3.5, 5.5, 4, 6, 1)};
  EXPECT_EQ(build_dual_track_chains(o, true, "mic", 0, 0),
            "[2:a]asplit=2[msp0][msp1];[msp0]atrim=start=0:end=2,asetpts=PTS-STARTPTS[mspa0];[msp1]atrim=start=4:"
            "end=6,asetpts=PTS-STARTPTS,adelay=1500:all=1[mspa1];[mspa0][mspa1]concat=n=2:v=0:a=1[mic]");
  o.segment_mappings = {mapping(1, 3, 0, 2, 1)};  // a gap before the first
  EXPECT_EQ(build_dual_track_chains(o, false, "sys", 0, 0),
            "[1:a]atrim=start=0:end=2,asetpts=PTS-STARTPTS,adelay=1000:all=1[sys]");
}

TEST(RemuxAlignment, OffsetsAndEndAlignment) {
  struct Case {
    std::optional<double> offset;
    double d, D;
    VoiceAlignment expected;
  };
  const Case cases[] = {
      {std::nullopt, 9.5, 10, {500, 0}},   // ends with the video
      {std::nullopt, 12, 10, {0, 0}},      // longer
      {std::nullopt, 0, 10, {0, 0}},       // unknown length
      {-1.25, 10, 10, {0, 1.25}},
      {-20, 10, 10, {0, 10}},              // at most the whole track
      {-1, 0, 10, {0, 0}},                 // unmeasured: nothing is cut
      {0, 5, 10, {0, 0}},                  // a given 0 never end-aligns
      {0.0005, 5, 10, {1, 0}},             // half away from zero
  };
  for (const Case& c : cases) EXPECT_EQ(remux_alignment(c.offset, c.d, c.D), c.expected);
}

const Args kCodec{"-map", "0:v", "-map", "[outa]", "-c:v", "copy", "-c:a", "aac", "-b:a", "192k"};

TEST(TwoPassBuilders, SingleTrack) {
  AudioEditOptions o = edits(10);
  EXPECT_EQ(build_single_audio_args("v.mp4", {"a.wav", false, 10}, "out.mp4", o, {}),
            (Args{"-i", "v.mp4", "-i", "a.wav", "-map", "0:v", "-map", "1:a", "-c:v", "copy", "-c:a", "aac", "-b:a",
                  "192k", "-shortest", "-y", "out.mp4"}));
  EXPECT_EQ(build_single_audio_args("v.mp4", {"a.wav", false, 9.5}, "out.mp4", o, {}),
            concat(Args{"-i", "v.mp4", "-i", "a.wav", "-filter_complex", "[1:a]adelay=500|500[outa]"},
                   concat(kCodec, {"-shortest", "-y", "out.mp4"})));
  o.audio_offset = -1.25;
  o.video_output_duration = 8.5;
  EXPECT_EQ(build_single_audio_args("v.mp4", {"a.wav", false, 10}, "out.mp4", o, {}),
            concat(Args{"-i", "v.mp4", "-i", "a.wav", "-filter_complex", "[1:a]atrim=start=1.250,asetpts=PTS-STARTPTS[outa]"},
                   concat(kCodec, {"-t", "8.5", "-y", "out.mp4"})));

  // An edited microphone with music: the chain's own end label becomes [main].
  AudioEditOptions m = edits(10);
  m.mic_volume = 0.5;
  m.background_music = BackgroundMusicConfig{true, "m.mp3", 0.3, 2};
  const std::string bgm = "aloop=loop=-1:size=2000000000,atrim=end=10,asetpts=PTS-STARTPTS,volume=0.3,afade=t=out:st=8:d=2";
  EXPECT_EQ(build_single_audio_args("v.mp4", {"mic.wav", true, 10}, "out.mp4", m, {"m.mp3", std::nullopt}),
            concat(Args{"-i", "v.mp4", "-i", "mic.wav", "-i", "m.mp3", "-filter_complex",
                        "[1:a]volume=0.5[main];[2:a]" + bgm + "[bgm];[main][bgm]amix=inputs=2:duration=longest:normalize=0[outa]"},
                   concat(kCodec, {"-shortest", "-y", "out.mp4"})));
}

TEST(TwoPassBuilders, MusicAndOutroLastForTheExportNotTheCapture) {
  AudioEditOptions o = edits(180);
  o.video_output_duration = 120;
  o.background_music = BackgroundMusicConfig{true, "m.mp3", 1, 0};
  o.outro_bgm = OutroBgmConfig{"o.mp3", 2, 1, 0, 0};
  const std::string bgm = "aloop=loop=-1:size=2000000000,atrim=end=120,asetpts=PTS-STARTPTS";
  const std::string outro = "atrim=end=2,asetpts=PTS-STARTPTS,adelay=118000|118000";
  const Args tail{"-t", "120", "-y", "out.mp4"};
  const MusicInputs both{"m.mp3", "o.mp3"};
  EXPECT_EQ(build_single_audio_args("v.mp4", {"a.wav", false, 180}, "out.mp4", o, both),
            concat(Args{"-i", "v.mp4", "-i", "a.wav", "-i", "m.mp3", "-i", "o.mp3", "-filter_complex",
                        "[1:a]anull[main];[2:a]" + bgm + "[bgm];[3:a]" + outro +
                            "[outro];[main][bgm][outro]amix=inputs=3:duration=longest:normalize=0[outa]"},
                   concat(kCodec, tail)));
  EXPECT_EQ(build_bgm_only_args("v.mp4", "out.mp4", o, both),
            concat(Args{"-i", "v.mp4", "-i", "m.mp3", "-i", "o.mp3", "-filter_complex",
                        "[1:a]" + bgm + "[bgm];[2:a]" + outro + "[outro];[bgm][outro]amix=inputs=2:duration=longest:normalize=0[outa]"},
                   concat(kCodec, tail)));
  EXPECT_EQ(build_bgm_only_args("v.mp4", "out.mp4", o, {"m.mp3", std::nullopt}),
            concat(Args{"-i", "v.mp4", "-i", "m.mp3", "-filter_complex", "[1:a]" + bgm + "[outa]"}, concat(kCodec, tail)));
  EXPECT_EQ(build_outro_bgm_only_args("v.mp4", "o.mp3", "out.mp4", o),
            concat(Args{"-i", "v.mp4", "-i", "o.mp3", "-filter_complex", "[1:a]" + outro + "[outa]"}, concat(kCodec, tail)));
}

TEST(TwoPassBuilders, DualTrackInputNumbering) {
  AudioEditOptions o = edits(10);
  o.mic_audio_offset = 0.25;
  o.background_music = BackgroundMusicConfig{true, "m.mp3", 1, 0};
  o.outro_bgm = OutroBgmConfig{"o.mp3", 2, 1, 0, 0};
  const std::string voices = "[1:a]adelay=1000|1000[sys];[2:a]adelay=250|250[mic]";
  const std::string bgm = "aloop=loop=-1:size=2000000000,atrim=end=10,asetpts=PTS-STARTPTS";
  const std::string outro = "atrim=end=2,asetpts=PTS-STARTPTS,adelay=8000|8000";
  const SingleVoice sys{"s.wav", false, 9}, mic{"m.wav", true, 3};
  const Args tail{"-shortest", "-y", "out.mp4"};
  struct Case {
    MusicInputs music;
    Args inputs;
    std::string graph;
  };
  const Case cases[] = {
      {{}, {}, voices + ";[sys][mic]amix=inputs=2:duration=longest:normalize=0[outa]"},
      {{std::nullopt, "o.mp3"}, {"-i", "o.mp3"},
       voices + ";[3:a]" + outro + "[outro];[sys][mic][outro]amix=inputs=3:duration=longest:normalize=0[outa]"},
      {{"m.mp3", std::nullopt}, {"-i", "m.mp3"},
       voices + ";[3:a]" + bgm + "[bgm];[sys][mic][bgm]amix=inputs=3:duration=longest:normalize=0[outa]"},
      {{"m.mp3", "o.mp3"}, {"-i", "m.mp3", "-i", "o.mp3"},
       voices + ";[3:a]" + bgm + "[bgm];[4:a]" + outro +
           "[outro];[sys][mic][bgm][outro]amix=inputs=4:duration=longest:normalize=0[outa]"},
  };
  for (const Case& c : cases) {
    const Args expected = concat(concat(Args{"-i", "v.mp4", "-i", "s.wav", "-i", "m.wav"}, c.inputs),
                                 concat(Args{"-filter_complex", c.graph}, concat(kCodec, tail)));
    EXPECT_EQ(build_dual_audio_args("v.mp4", sys, mic, "out.mp4", o, c.music), expected);
  }
}

// A 16-bit stereo 48 kHz header over `data_bytes` of samples, claiming `claimed`.
std::string wav_bytes(std::uint32_t claimed, std::uint32_t data_bytes, const std::string& trailer = "") {
  auto le32 = [](std::uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
  std::string w = "RIFF" + le32(36 + data_bytes) + "WAVEfmt " + le32(16);
  w += std::string("\x01\x00\x02\x00", 4) + le32(48000) + le32(192000) + std::string("\x04\x00\x10\x00", 4);
  w += "data" + le32(claimed) + std::string(data_bytes, '\0') + trailer;
  return w;
}

TEST(AudioDuration, HeaderThatUndercountsUsesTheFileLength) {
  TempDir dir;
  struct Case {
    std::string name, bytes;
    double seconds;
  };
  const Case cases[] = {
      {"exact.wav", wav_bytes(192000, 192000), 1.0},
      {"never_finished.wav", wav_bytes(0, 96000), 0.5},           // a capture that died
      {"under.wav", wav_bytes(48000, 192000), 1.0},
      {"cut_short.wav", wav_bytes(0xFFFFFFF0u, 96000), 0.5},
      {"with_list.wav", wav_bytes(96000, 96000, "LIST" + std::string("\x04\0\0\0abcd", 8)), 0.5},
  };
  for (const Case& c : cases) {
    write_file(dir / c.name, c.bytes);
    const auto d = wav_header_duration(dir / c.name);
    ASSERT_TRUE(d) << c.name;
    EXPECT_NEAR(*d, c.seconds, 1e-9) << c.name;
  }
}

}  // namespace
}  // namespace vantelor::test
