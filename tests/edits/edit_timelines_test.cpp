// The edit commands' pure parts: zoom and speed timelines with their filters, split
// points, join lists, the silence report reader and the compression graph.
#include "edits/capture_audio.h"
#include "edits/concat_list.h"
#include "edits/silence_compression.h"
#include "edits/silence_detect.h"
#include "edits/speed_render.h"
#include "edits/trim_split.h"
#include "edits/video_probes.h"
#include "edits/zoom_render.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vantelor {
namespace {

constexpr VideoDimensions k1080{1920, 1080};

std::string pieces_text(const std::vector<ZoomTimelineSegment>& t) {
  std::string out;
  for (const auto& s : t) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "%s[%.3f,%.3f]x%.2f ", s.kind.c_str(), s.start, s.end, s.zoom);
    out += buf;
  }
  return out;
}

TEST(ZoomTimeline, OneRegionGivesThirteenPiecesWithEasedRamps) {
  const auto t = build_zoom_timeline({{2, 5, 960, 540, 1.5f}}, 10);
  ASSERT_EQ(t.size(), 13u) << pieces_text(t);
  EXPECT_EQ(t[0], (ZoomTimelineSegment{0, 1.75, 1, 0, 0, "normal"}));
  const float in[] = {1, 1.04f, 1.16f, 1.34f, 1.46f};
  const float out[] = {1.5f, 1.46f, 1.34f, 1.16f, 1.04f};
  for (int k = 0; k < 5; ++k) {
    EXPECT_EQ(t[1 + k].kind, "zoom-in");
    EXPECT_DOUBLE_EQ(t[1 + k].start, 1.75 + 0.05 * k);
    EXPECT_FLOAT_EQ(t[1 + k].zoom, in[k]);
    EXPECT_EQ(t[7 + k].kind, "zoom-out");
    EXPECT_DOUBLE_EQ(t[7 + k].start, 5 + 0.05 * k);
    EXPECT_FLOAT_EQ(t[7 + k].zoom, out[k]);
  }
  EXPECT_EQ(t[6], (ZoomTimelineSegment{2, 5, 1.5f, 960, 540, "zoomed"}));
  EXPECT_EQ(t[12], (ZoomTimelineSegment{5.25, 10, 1, 0, 0, "normal"}));

  EXPECT_EQ(zoom_piece_filter(t[6], k1080), "crop=1280:720:320:180,scale=1920:1080");
  EXPECT_EQ(zoom_piece_filter(t[2], k1080), "crop=1846:1038:36:20,scale=1920:1080");
  EXPECT_EQ(zoom_piece_filter(t[1], k1080), "scale=1920:1080");
  EXPECT_EQ(zoom_piece_filter(t[0], k1080), "scale=1920:1080");
  const std::vector<std::string> encoder{"-c:v", "libx264", "-preset", "veryfast", "-crf", "23"};
  EXPECT_EQ(zoom_piece_args(t[0], k1080, {}, "/c/recording.mp4", encoder, "/c/w/piece_0.mp4"),
            (std::vector<std::string>{"-ss",     "0",
                                      "-t",      "1.75",
                                      "-i",      "/c/recording.mp4",
                                      "-vf",     "scale=1920:1080",
                                      "-c:v",    "libx264",
                                      "-preset", "veryfast",
                                      "-crf",    "23",
                                      "-an",     "-y",
                                      "/c/w/piece_0.mp4"}));
  // On a known frame grid the piece's length is kept in its ticks.
  const auto on_grid = zoom_piece_args(t[0], k1080, {30000, 1001}, "/c/recording.mp4", encoder, "/c/w/piece_0.mp4");
  EXPECT_EQ(std::vector<std::string>(on_grid.end() - 5, on_grid.end()),
            (std::vector<std::string>{"-an", "-movie_timescale", "30000", "-y", "/c/w/piece_0.mp4"}));
  EXPECT_EQ(zoom_join_options("/c/recording.mp4", encoder),
            (std::vector<std::string>{"-i", "/c/recording.mp4", "-map", "0:v:0", "-map", "1:a?", "-c:v", "libx264",
                                      "-preset", "veryfast", "-crf", "23", "-c:a", "aac", "-b:a", "128k"}));
}

TEST(ZoomTimeline, CropStaysInsideTheFrame) {
  struct Case {
    float zoom, x, y;
    const char* filter;
  };
  const Case cases[] = {
      {2, 0, 0, "crop=960:540:0:0,scale=1920:1080"}, {2, 1900, 1000, "crop=960:540:960:540,scale=1920:1080"},
      {1.01f, 960, 540, "scale=1920:1080"},          {1.02f, 960, 540, "crop=1882:1058:18:10,scale=1920:1080"},
      {0.5f, 960, 540, "scale=1920:1080"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(zoom_piece_filter({0, 1, c.zoom, c.x, c.y, "zoomed"}, k1080), c.filter) << c.zoom;
  }
}

// Whatever the regions, the pieces tile [0, D] in order with nothing empty.
void expect_tiles(const std::vector<ZoomTimelineSegment>& t, double duration) {
  ASSERT_FALSE(t.empty());
  EXPECT_DOUBLE_EQ(t.front().start, 0) << pieces_text(t);
  EXPECT_NEAR(t.back().end, duration, 1e-9) << pieces_text(t);
  for (std::size_t i = 0; i < t.size(); ++i) {
    EXPECT_GT(t[i].end - t[i].start, 0) << i << ": " << pieces_text(t);
    if (i) {
      EXPECT_NEAR(t[i].start, t[i - 1].end, 1e-9) << i << ": " << pieces_text(t);
    }
  }
}

TEST(ZoomTimeline, AwkwardRegionsStillTileTheVideo) {
  struct Case {
    const char* name;
    std::vector<ZoomRegion> regions;
    std::size_t zoomed;  // held pieces
    double first_zoomed_end;
    float first_zoom;
  };
  const Case cases[] = {
      {"ends at the video's end", {{7, 10, 960, 540, 2}}, 1, 10, 2},
      {"starts at 0", {{0, 3, 960, 540, 2}}, 1, 3, 2},
      {"past the end", {{8, 14, 960, 540, 2}}, 1, 10, 2},
      {"entirely past the end", {{2, 3, 960, 540, 2}, {11, 12, 0, 0, 3}}, 1, 3, 2},
      {"out of order", {{6, 7, 0, 0, 3}, {2, 3, 960, 540, 2}}, 2, 3, 2},
      {"overlapping: first start wins", {{4, 6, 0, 0, 3}, {2, 5, 960, 540, 2}}, 1, 6, 2},
      {"equal starts: first given wins", {{2, 4, 0, 0, 3}, {2, 6, 960, 540, 2}}, 1, 6, 3},
      {"0.1 s apart", {{2, 3, 960, 540, 2}, {3.1, 4, 960, 540, 2}}, 2, 3, 2},
      {"touching", {{2, 3, 960, 540, 2}, {3, 4, 0, 0, 3}}, 2, 3, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto t = build_zoom_timeline(c.regions, 10);
    expect_tiles(t, 10);
    std::vector<ZoomTimelineSegment> held;
    for (const auto& s : t) {
      if (s.kind == "zoomed") held.push_back(s);
    }
    ASSERT_EQ(held.size(), c.zoomed) << pieces_text(t);
    EXPECT_DOUBLE_EQ(held[0].end, c.first_zoomed_end);
    EXPECT_FLOAT_EQ(held[0].zoom, c.first_zoom);
  }
  // A zoom ending at the end keeps no zoom-out ramp at all; one 0.1 s from the next
  // shares the gap, 0.05 s each.
  const auto at_end = build_zoom_timeline({{7, 10, 960, 540, 2}}, 10);
  EXPECT_EQ(at_end.back().kind, "zoomed");
  const auto close = build_zoom_timeline({{2, 3, 960, 540, 2}, {3.1, 4, 960, 540, 2}}, 10);
  double out_ramp = 0;
  for (const auto& s : close) {
    if (s.kind == "zoom-out" && s.start < 3.1) out_ramp += s.end - s.start;
  }
  EXPECT_NEAR(out_ramp, 0.05, 1e-9);
}

TEST(ZoomTimeline, AlignedPiecesHoldWholeFramesAndAllOfThem) {
  struct Case {
    const char* name;
    std::vector<ZoomRegion> regions;
    FrameRate rate;
  };
  const Case cases[] = {
      {"30 fps, one region", {{2, 5, 960, 540, 1.5f}}, {30, 1}},
      {"30 fps, two regions", {{2, 5, 960, 540, 1.5f}, {6, 8, 0, 0, 2}}, {30, 1}},
      {"60 fps, two regions", {{2, 5, 960, 540, 1.5f}, {6, 8, 0, 0, 2}}, {60, 1}},
      {"NTSC rate", {{2, 5, 960, 540, 1.5f}}, {30000, 1001}},
      {"ramp steps under half a frame", {{2, 3, 960, 540, 2}, {3.1, 4, 960, 540, 2}}, {30, 1}},
      {"zoom to the end", {{7, 10, 960, 540, 2}}, {30, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto t = align_to_frames(build_zoom_timeline(c.regions, 10), c.rate);
    expect_tiles(t, 10);
    const double fps = static_cast<double>(c.rate.num) / c.rate.den;
    for (std::size_t i = 0; i + 1 < t.size(); ++i) {
      const double frames = (t[i].end - t[i].start) * fps;
      EXPECT_NEAR(frames, std::round(frames), 1e-6) << i << ": " << pieces_text(t);
      EXPECT_GE(std::round(frames), 1) << i << ": " << pieces_text(t);
    }
  }
  // At 30 fps the five 0.05 s steps of the ramp (7.5 frames) take 7 frames together,
  // the gap before them the other half; each step encoded as cut made 2, so 10.
  const auto ramp = align_to_frames(build_zoom_timeline({{2, 5, 960, 540, 1.5f}}, 10), {30, 1});
  ASSERT_EQ(ramp.size(), 13u) << pieces_text(ramp);
  EXPECT_NEAR((ramp[6].start - ramp[0].end) * 30, 7, 1e-6) << pieces_text(ramp);
  EXPECT_EQ(ramp[6], (ZoomTimelineSegment{2, 5, 1.5f, 960, 540, "zoomed"}));
  // A rate the video does not state leaves the timeline as built.
  EXPECT_EQ(align_to_frames(build_zoom_timeline({{2, 5, 960, 540, 1.5f}}, 10), {}),
            build_zoom_timeline({{2, 5, 960, 540, 1.5f}}, 10));
}

TEST(VideoProbes, FrameRateLines) {
  struct Case {
    const char* out;
    FrameRate rate;
  };
  const Case cases[] = {
      {"30/1\n30/1\n", {30, 1}},         {"0/0\n30000/1001\n", {30000, 1001}}, {"60/1", {60, 1}},
      {"", {}},                           {"N/A\nabc\n", {}},                   {"30/0\n", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(parse_frame_rate_output(c.out), c.rate) << c.out;
}

TEST(SpeedTimeline, PiecesAndFilters) {
  struct Case {
    const char* name;
    std::vector<SpeedRegion> regions;
    std::vector<SpeedTimelineSegment> pieces;
  };
  const Case cases[] = {
      {"one region", {{2, 4, 2}}, {{0, 2, 1}, {2, 4, 2}, {4, 10, 1}}},
      {"from 0 to the end", {{0, 10, 0.5}}, {{0, 10, 0.5}}},
      {"two regions", {{1, 2, 2}, {5, 6, 0.5}}, {{0, 1, 1}, {1, 2, 2}, {2, 5, 1}, {5, 6, 0.5}, {6, 10, 1}}},
      {"out of order", {{5, 6, 0.5}, {1, 2, 2}}, {{0, 1, 1}, {1, 2, 2}, {2, 5, 1}, {5, 6, 0.5}, {6, 10, 1}}},
      {"overlap keeps the earlier", {{1, 4, 2}, {3, 6, 4}}, {{0, 1, 1}, {1, 4, 2}, {4, 6, 4}, {6, 10, 1}}},
      {"inside an earlier one", {{1, 6, 2}, {3, 4, 4}}, {{0, 1, 1}, {1, 6, 2}, {6, 10, 1}}},
      {"past the end", {{8, 12, 2}, {11, 13, 3}}, {{0, 8, 1}, {8, 10, 2}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(build_speed_timeline(c.regions, 10), c.pieces) << c.name;
  }
  EXPECT_EQ(speed_video_filter({2, 4, 2}), "setpts=0.5*PTS");
  EXPECT_EQ(speed_video_filter({2, 4, 0.5}), "setpts=2*PTS");
  EXPECT_EQ(speed_video_filter({2, 4, 1.5}), "setpts=0.6666666666666666*PTS");
  EXPECT_EQ(speed_video_filter({2, 4, 1.005}), "");

  const std::vector<std::string> enc{"-c:v", "libx264"};
  EXPECT_EQ(speed_piece_args({2, 4, 2}, false, "/v.mp4", enc, "/p.mp4"),
            (std::vector<std::string>{"-ss", "2", "-t", "2", "-i", "/v.mp4", "-vf", "setpts=0.5*PTS", "-c:v", "libx264",
                                      "-c:a", "aac", "-b:a", "128k", "-y", "/p.mp4"}));
  EXPECT_EQ(speed_piece_args({2, 4, 2}, true, "/v.mp4", enc, "/p.mp4")[9], "atempo=2.000000");
  EXPECT_EQ(speed_piece_args({0, 2, 1}, true, "/v.mp4", enc, "/p.mp4"),
            (std::vector<std::string>{"-ss", "0", "-t", "2", "-i", "/v.mp4", "-c:v", "libx264", "-c:a", "aac", "-b:a",
                                      "128k", "-y", "/p.mp4"}));

  EXPECT_EQ(check_speed_regions({{0, 1, 2}, {1, 2, 0}}).error(),
            "Invalid speed in region 1: the speed must be a number above 0");
  EXPECT_FALSE(check_speed_regions({{0, 1, -1}}).ok());
  EXPECT_FALSE(check_speed_regions({{0, 1, INFINITY}}).ok());
  EXPECT_TRUE(check_speed_regions({{0, 1, 0.25}}).ok());
}

TEST(TrimSplit, SplitPointsAndCutArguments) {
  using P = std::vector<VideoPiece>;
  EXPECT_EQ(split_pieces({7, 3, 3, 0, 12}, 10), (P{{0, 3}, {3, 7}, {7, 10}}));
  EXPECT_EQ(split_pieces({}, 10), (P{{0, 10}}));
  EXPECT_EQ(split_pieces({-1, 10, 10.5}, 10), (P{{0, 10}}));
  EXPECT_EQ(split_pieces({5}, 0), P{});
  EXPECT_EQ(copy_cut_args(2.5, 4.5, "/c/recording.mp4", "/c/out.mp4"),
            (std::vector<std::string>{"-ss", "2.5", "-t", "4.5", "-i", "/c/recording.mp4", "-c", "copy", "-y",
                                      "/c/out.mp4"}));
}

TEST(ConcatList, QuotesPathsAndRefusesLineBreaks) {
  EXPECT_EQ(*concat_list_text({"/a/p0.mp4", "/a/it's/p1.mp4", "C:\\x\\p2.mp4"}),
            "file '/a/p0.mp4'\nfile '/a/it'\\''s/p1.mp4'\nfile 'C:/x/p2.mp4'");
  EXPECT_FALSE(concat_list_text({"/a/p0.mp4", "/a/b\nfile '/etc/passwd'"}));
  EXPECT_FALSE(concat_list_text({"/a/b\r.mp4"}));
}

TEST(VideoProbes, DimensionsOutput) {
  struct Case {
    const char* out;
    const char* error;  // nullptr: 1920x1080
  };
  const Case cases[] = {
      {"1920,1080\n", nullptr},
      {"  1920,1080  ", nullptr},
      {"1920", "Invalid ffprobe output for dimensions"},
      {"1920,1080,3", "Invalid ffprobe output for dimensions"},
      {"", "Invalid ffprobe output for dimensions"},
      {"x,1080", "Failed to parse width: invalid digit found in string"},
      {"1920,", "Failed to parse height: cannot parse integer from empty string"},
      {"1920,99999999999", "Failed to parse height: number too large to fit in target type"},
      {"-1,1080", "Failed to parse width: invalid digit found in string"},
  };
  for (const Case& c : cases) {
    const auto d = parse_dimensions_output(c.out);
    if (c.error) {
      EXPECT_EQ(d.ok() ? "" : d.error(), c.error) << c.out;
    } else {
      EXPECT_EQ(d.ok() ? *d : VideoDimensions{}, k1080) << c.out;
    }
  }
}

TEST(SilenceReport, ReadsStartAndEndLines) {
  const std::string start = "[silencedetect @ 0x55d0c1a2] silence_start: 2.5\n";
  const std::string end = "[silencedetect @ 0x55d0c1a2] silence_end: 6.25 | silence_duration: 3.75\r\n";
  struct Case {
    const char* name;
    std::string text;
    double d;
    std::vector<std::array<double, 3>> periods;
  };
  const Case cases[] = {
      {"long stretch", start + end, 1.5, {{2.5, 6.25, 0.1f}}},
      {"not above 2d", start + end, 2, {{2.5, 6.25, 0.3f}}},
      {"exactly 2d", "silence_start: 1\nsilence_end: 4 | x\n", 1.5, {{1, 4, 0.3f}}},
      {"end without start", end, 1.5, {}},
      {"second start wins", "silence_start: 1\n" + start + end, 1.5, {{2.5, 6.25, 0.1f}}},
      {"unreadable end keeps the start", start + "silence_end: abc | x\n" + end, 1.5, {{2.5, 6.25, 0.1f}}},
      {"unreadable start changes nothing", start + "silence_start: N/A?\n" + end, 1.5, {{2.5, 6.25, 0.1f}}},
      {"end closes even without a record", end + end, 1.5, {}},
      {"no silence", "size=N/A time=00:00:10.00\n", 1.5, {}},
  };
  for (const Case& c : cases) {
    const auto got = parse_silence_report(c.text, c.d);
    ASSERT_EQ(got.size(), c.periods.size()) << c.name;
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].start_time, c.periods[i][0]) << c.name;
      EXPECT_EQ(got[i].end_time, c.periods[i][1]) << c.name;
      EXPECT_EQ(got[i].compression_factor, static_cast<float>(c.periods[i][2])) << c.name;
    }
  }
  EXPECT_EQ(*silencedetect_filter(1.5, -40), "silencedetect=noise=-40dB:d=1.5");
  EXPECT_FALSE(silencedetect_filter(NAN, -40));
}

TEST(SilenceCompression, PlanClampsSortsAndCountsOnlyRealCompressions) {
  const auto plan =
      plan_compression({{6, 8, 0.3f}, {1, 3, 0.1f}, {2, 4, 0.1f}, {9, 12, 0.5f}, {11, 12, 0.1f}, {4, 5, 1.0f}}, 10);
  ASSERT_TRUE(plan) << plan.error();
  EXPECT_EQ(plan->pieces,
            (std::vector<CompressionPiece>{
                {0, 1, 1}, {1, 3, 0.1f}, {3, 4, 0.1f}, {4, 6, 1}, {6, 8, 0.3f}, {8, 9, 1}, {9, 10, 0.5f}}));
  EXPECT_EQ(plan->compressed, 4u);
  EXPECT_FLOAT_EQ(plan->average_factor, (0.1f + 0.1f + 0.3f + 0.5f) / 4);
  EXPECT_EQ(plan_compression({{0.5, 1, 0.1f}, {1.5, 2, 0.3f}}, 10)->average_factor, 0.2f);

  EXPECT_EQ(plan_compression({}, 10)->compressed, 0u);
  EXPECT_TRUE(plan_compression({{12, 14, 0.1f}}, 10)->pieces.empty());
  EXPECT_EQ(plan_compression({{1, 2, 0}}, 10).error(), "Invalid silence period 0");
  EXPECT_FALSE(plan_compression({{1, INFINITY, 0.1f}}, 10));
}

TEST(SilenceCompression, GraphPlacesTracksByOffsetAndRetimesBoth) {
  const auto plan = plan_compression({{2, 6, 0.1f}}, 10);
  EXPECT_EQ(build_compression_graph(*plan, {}, 10),
            "[0:v]split=3[vs0][vs1][vs2];"
            "[vs0]trim=start=0:end=2,setpts=PTS-STARTPTS[v0];"
            "[vs1]trim=start=2:end=6,setpts=0.1*(PTS-STARTPTS)[v1];"
            "[vs2]trim=start=6:end=10,setpts=PTS-STARTPTS[v2];"
            "[v0][v1][v2]concat=n=3:v=1:a=0[v]");
  const std::string two = build_compression_graph(*plan, {0.5, -1.25}, 10);
  EXPECT_NE(two.find("[1:a]adelay=delays=500:all=1,apad,atrim=end=10[t0]"), std::string::npos) << two;
  EXPECT_NE(two.find("[2:a]apad,atrim=start=1.25,asetpts=PTS-STARTPTS,atrim=end=10[t1]"), std::string::npos) << two;
  EXPECT_NE(two.find("[t0][t1]amix=inputs=2:duration=longest:normalize=0[mix];[mix]asplit=3[as0][as1][as2]"),
            std::string::npos)
      << two;
  EXPECT_NE(
      two.find("[as1]atrim=start=2:end=6,asetpts=PTS-STARTPTS,atempo=2.0,atempo=2.0,atempo=2.0,atempo=1.250000[a1]"),
      std::string::npos)
      << two;
  EXPECT_NE(two.find("[a0][a1][a2]concat=n=3:v=0:a=1[a]"), std::string::npos) << two;
  const std::string one = build_compression_graph(*plan_compression({{0, 10, 0.3f}}, 10), {0}, 10);
  EXPECT_EQ(one,
            "[0:v]trim=start=0:end=10,setpts=0.3*(PTS-STARTPTS)[v0];[v0]concat=n=1:v=1:a=0[v];"
            "[1:a]apad,atrim=end=10[t0];"
            "[t0]atrim=start=0:end=10,asetpts=PTS-STARTPTS,atempo=2.0,atempo=1.666667[a0];"
            "[a0]concat=n=1:v=0:a=1[a]");
}

TEST(CaptureAudio, OffsetsFollowOneRule) {
  EXPECT_DOUBLE_EQ(track_offset(1500, 1000, 10, std::nullopt), 0.5);
  EXPECT_DOUBLE_EQ(track_offset(200, 1000, 10, 9.0), -0.8);
  EXPECT_DOUBLE_EQ(track_offset(std::nullopt, 1000, 10, 9.5), 0.5);
  EXPECT_DOUBLE_EQ(track_offset(1500, std::nullopt, 10, 10.25), -0.25);
  EXPECT_DOUBLE_EQ(track_offset(std::nullopt, std::nullopt, 10, std::nullopt), 0);
}

}  // namespace
}  // namespace vantelor
