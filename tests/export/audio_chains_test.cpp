#include "export/music_chains.h"
#include "export/timeline_mapping.h"
#include "export/track_chain.h"

#include "base/number_text.h"

#include <gtest/gtest.h>

namespace vantelor {
namespace {

AudioEditOptions edits(double duration = 60) {
  AudioEditOptions o;
  o.original_duration = duration;
  return o;
}

SegmentMapping mapping(double ts, double te, double ss, double se, double speed) { return {ts, te, ss, se, speed}; }

TEST(NumberText, PlainAndDebugForms) {
  EXPECT_EQ(plain_number(2.0), "2");
  EXPECT_EQ(plain_number(0.1 + 0.2), "0.30000000000000004");
  EXPECT_EQ(plain_number(1e20), "100000000000000000000");
  EXPECT_EQ(plain_number(0.0000001), "0.0000001");
  EXPECT_EQ(debug_number(120), "120.0");
  EXPECT_EQ(debug_number(1.5e-5), "1.5e-5");
  EXPECT_EQ(round_millis(0.0005), 1);
  EXPECT_EQ(round_millis(-0.0005), -1);
}

TEST(TrackChain, AtempoChains) {
  for (auto [speed, chain] : std::vector<std::pair<double, std::string>>{
           {1.5, "atempo=1.500000"},
           {2, "atempo=2.000000"},
           {0.5, "atempo=0.500000"},
           {4, "atempo=2.0,atempo=2.000000"},
           {3, "atempo=2.0,atempo=1.500000"},
           {0.25, "atempo=0.5,atempo=0.500000"},
           {1.0005, ""},
           {0, ""},  // refused at decoding; must not loop here
       }) {
    EXPECT_EQ(build_atempo_chain(speed), chain) << speed;
  }
}

TEST(TrackChain, WorkedExamples) {
  AudioEditOptions whole = edits();
  whole.segment_mappings = {mapping(0, 60, 0, 60, 1)};
  EXPECT_EQ(build_track_filter_chain(whole, false), "");

  AudioEditOptions one = edits();
  one.segment_mappings = {mapping(0, 25 / 1.5, 5, 30, 1.5)};
  EXPECT_EQ(build_track_filter_chain(one, false), "atrim=start=5:end=30,asetpts=PTS-STARTPTS,atempo=1.500000[outa]");

  AudioEditOptions twice = edits();
  twice.segment_mappings = {mapping(0, 60, 0, 60, 2)};
  EXPECT_EQ(build_track_filter_chain(twice, false), "atempo=2.000000[outa]");

  AudioEditOptions two = edits();
  two.volume = 0.5;
  two.segment_mappings = {mapping(0, 10, 0, 10, 1), mapping(10, 15, 20, 30, 2)};
  EXPECT_EQ(build_track_filter_chain(two, false),
            "asplit=2[sp0][sp1];[sp0]atrim=start=0:end=10,asetpts=PTS-STARTPTS[spa0];[sp1]atrim=start=20:end=30,"
            "asetpts=PTS-STARTPTS,atempo=2.000000[spa1];[spa0][spa1]concat=n=2:v=0:a=1,volume=0.5[outa]");
  // The microphone keeps 1.0 without mic_volume, whatever `volume` says.
  EXPECT_EQ(build_track_filter_chain(two, true).find("volume="), std::string::npos);

  AudioEditOptions trims = edits();
  trims.trim_regions = {{"", 10, 20}};
  trims.speed_regions = {{"", 30, 40, 2}};
  EXPECT_EQ(build_track_filter_chain(trims, false),
            "asplit=4[sp0][sp1][sp2][sp3];[sp0]atrim=start=0:end=10,asetpts=PTS-STARTPTS[spa0];[sp1]atrim=start=20:"
            "end=30,asetpts=PTS-STARTPTS[spa1];[sp2]atrim=start=30:end=40,asetpts=PTS-STARTPTS,atempo=2.000000[spa2];"
            "[sp3]atrim=start=40:end=60,asetpts=PTS-STARTPTS[spa3];[spa0][spa1][spa2][spa3]concat=n=4:v=0:a=1[outa]");

  AudioEditOptions quick = edits();
  quick.quick_trim_end = 3;
  EXPECT_EQ(build_track_filter_chain(quick, false), "atrim=start=0:end=57,asetpts=PTS-STARTPTS[outa]");

  AudioEditOptions loud = edits();
  loud.volume = 1.005;
  EXPECT_EQ(build_track_filter_chain(loud, false), "");
  loud.volume = 1.02;
  EXPECT_EQ(build_track_filter_chain(loud, false), "volume=1.02[outa]");
}

TEST(TrackChain, TimelineGapsBecomeSilence) {
  // The video shows background frames in a timeline gap; the audio must wait as long.
  AudioEditOptions gap = edits();
  gap.segment_mappings = {mapping(0, 10, 0, 10, 1), mapping(12.5, 22.5, 20, 30, 1)};
  EXPECT_EQ(build_track_filter_chain(gap, false),
            "asplit=2[sp0][sp1];[sp0]atrim=start=0:end=10,asetpts=PTS-STARTPTS[spa0];[sp1]atrim=start=20:end=30,"
            "asetpts=PTS-STARTPTS,adelay=2500:all=1[spa1];[spa0][spa1]concat=n=2:v=0:a=1[outa]");
  AudioEditOptions lead = edits();
  lead.segment_mappings = {mapping(1, 61, 0, 60, 1)};
  EXPECT_EQ(build_track_filter_chain(lead, false), "adelay=1000:all=1[outa]");
}

TEST(TrackChain, KeptIntervalsAndVolume) {
  EXPECT_EQ(compute_kept_intervals({{"", 1, 5}, {"", 2, 3}}, 0, 10),
            (std::vector<KeptInterval>{{0, 1}, {5, 10}}));
  EXPECT_EQ(compute_kept_intervals({{"", -5, 0}}, 0, 10), (std::vector<KeptInterval>{{0, 10}}));
  EXPECT_EQ(build_volume_segments_filter({{8, 10, 0}, {0, 5, 0.5}}, 1),
            "volume='if(between(t\\,0\\,5)\\,0.5,if(between(t\\,8\\,10)\\,0\\,1))':eval=frame");
  EXPECT_EQ(build_segment_volume_filter({{1, 2, 0.5}}, 1, {{0.5, 10}}, {}),
            "volume='if(between(t\\,0.5\\,1.5)\\,0.5\\,1)':eval=frame");
  EXPECT_EQ(build_segment_volume_filter({{6, 7, 0.5}}, 1, {{0, 5}, {8, 10}}, {}), "");
}

TEST(TimelineMapping, SplitAndMap) {
  EXPECT_EQ(split_interval_by_speed(0, 10, {{"", 2, 4, 2}, {"", 3, 6, 0.5}}),
            (std::vector<AudioPiece>{{0, 2, 1}, {2, 3, 2}, {3, 4, 2}, {4, 6, 0.5}, {6, 10, 1}}));
  EXPECT_EQ(split_interval_by_speed(0, 10, {{"", 0.0005, 20, 3}}), (std::vector<AudioPiece>{{0, 10, 3}}));
  const std::vector<KeptInterval> kept{{0, 5}, {8, 10}};
  EXPECT_EQ(map_source_time_to_output(9, kept, {}), 6);
  EXPECT_EQ(map_source_time_to_output(6, kept, {}), std::nullopt);
  EXPECT_EQ(map_source_time_to_output(11, kept, {}), std::nullopt);
  EXPECT_EQ(map_source_time_to_output(5, kept, {}), 5);
  EXPECT_EQ(map_source_time_to_output(4, {{0, 10}}, {{"", 0, 10, 2}}), 2);
  EXPECT_EQ(trim_trailing_outa("x[outa][outa]"), "x");
  EXPECT_EQ(trim_trailing_outa("[outa]"), "");
  EXPECT_EQ(trim_trailing_outa("[outa]x"), "[outa]x");
}

TEST(MusicChains, BgmAndOutro) {
  EXPECT_EQ(build_bgm_filter({true, "m.mp3", 0.3, 3}, 30),
            "aloop=loop=-1:size=2000000000,atrim=end=30,asetpts=PTS-STARTPTS,volume=0.3,afade=t=out:st=27:d=3");
  EXPECT_EQ(build_bgm_filter({true, "m.mp3", 0.995, 10}, 4),
            "aloop=loop=-1:size=2000000000,atrim=end=4,asetpts=PTS-STARTPTS,afade=t=out:st=0:d=4");
  EXPECT_EQ(build_bgm_filter({true, "m.mp3", 1, 3}, 0), "aloop=loop=-1:size=2000000000,atrim=end=0,asetpts=PTS-STARTPTS");
  EXPECT_EQ(build_outro_bgm_filter({"o.mp3", 2, 0.5, 0.3, 0.3}, 62),
            "atrim=end=2,asetpts=PTS-STARTPTS,volume=0.5,afade=t=in:st=0:d=0.3,afade=t=out:st=1.7:d=0.3,"
            "adelay=60000|60000");
  EXPECT_EQ(build_outro_bgm_filter({"o.mp3", 2, 1.005, 0, 5}, 1),
            "atrim=end=2,asetpts=PTS-STARTPTS,afade=t=out:st=0:d=5");
}

}  // namespace
}  // namespace vantelor
