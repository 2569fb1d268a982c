// Frames converted to YUV 4:2:0 in the core: the layout FFmpeg expects on its raw
// input, the colours its own conversion would give, and black where the capture ends.
#include "recorder/frame_format.h"
#include "recorder/frame_handling.h"
#include "platform/capture/synthetic.h"
#include "process/child_process.h"

#include <gtest/gtest.h>

#include <string>

namespace vantelor {
namespace {

TEST(FrameFormat, Yuv420FramesHaveFfmpegsRawLayoutAtEverySize) {
  for (const auto& [w, h] : {std::pair{64u, 48u}, std::pair{33u, 21u}, std::pair{2u, 3u}, std::pair{1921u, 1081u}}) {
    const Yuv420Layout l = yuv420_layout(w, h);
    // Three frames of our size on FFmpeg's raw input come out as three frames of its own.
    ProbeOptions options;
    options.stdin_data.assign(3 * l.size, '\x80');
    options.max_output = 4 * l.size;
    const ProbeResult raw = run_probe("ffmpeg", {"-v", "error", "-f", "rawvideo", "-pix_fmt", "yuv420p", "-video_size",
                                                 std::to_string(w) + "x" + std::to_string(h), "-i", "pipe:0", "-f",
                                                 "rawvideo", "-pix_fmt", "yuv420p", "pipe:1"},
                                      options);
    ASSERT_TRUE(raw.started()) << raw.spawn_error;
    EXPECT_EQ(raw.out.size(), 3 * l.size) << w << "x" << h << ": " << raw.err;
    EXPECT_EQ(frame_byte_length({PixelOrder::Bgrx, FrameEncoding::Yuv420p}, w, h), l.size);
    EXPECT_EQ(l.u_offset, std::uint64_t{w} * h);
    EXPECT_EQ(l.v_offset - l.u_offset, l.size - l.v_offset) << "two chroma planes of one size";
  }
  EXPECT_EQ(frame_byte_length({PixelOrder::Rgba, FrameEncoding::Packed}, 33, 21), 33u * 21 * 4);
  EXPECT_STREQ(ffmpeg_pixel_format(FrameFormat{PixelOrder::Bgrx, FrameEncoding::Yuv420p}), "yuv420p");
  EXPECT_STREQ(ffmpeg_pixel_format(FrameFormat{PixelOrder::Bgrx, FrameEncoding::Packed}), "bgr0");
  EXPECT_STREQ(ffmpeg_pixel_format(FrameFormat{}), "rgba");
}

struct Yuv {
  int y, u, v;
};

// The recording's handler over one scripted frame, converting; the stored frame.
SharedFrame convert_one(SyntheticFrame frame, std::uint32_t w, std::uint32_t h, std::optional<CropRect> crop,
                        PixelOrder order) {
  CaptureContext ctx{std::make_shared<LatestFrameSlot>(), std::make_shared<GuardedFlag>(),
                     std::make_shared<std::atomic<bool>>(false), std::make_shared<std::atomic<bool>>(false), w, h,
                     crop, std::make_shared<GuardedFlag>(), FrameFormat{order, FrameEncoding::Yuv420p}};
  SyntheticCaptureScript script;
  script.frames = {frame};
  script.end = SyntheticEnd::Close;
  auto backend = make_synthetic_capture_backend(std::make_shared<const SyntheticCaptureScript>(script));
  FrameHandler handler(ctx);
  EXPECT_EQ(backend->run_capture(MonitorItem{}, handler).error(), "");
  std::lock_guard lock(ctx.latest_frame->mutex);
  return ctx.latest_frame->frame;
}

Yuv yuv_at(const FrameBytes& f, std::uint32_t w, std::uint32_t h, std::uint32_t x, std::uint32_t y) {
  const Yuv420Layout l = yuv420_layout(w, h);
  const std::uint64_t c = (y / 2) * l.chroma_stride + x / 2;
  return {f[y * l.y_stride + x], f[l.u_offset + c], f[l.v_offset + c]};
}

void expect_near(Yuv got, Yuv want, const std::string& where) {
  EXPECT_NEAR(got.y, want.y, 1) << where;
  EXPECT_NEAR(got.u, want.u, 1) << where;
  EXPECT_NEAR(got.v, want.v, 1) << where;
}

TEST(FrameHandler, ConvertsToYuv420InTheCapturesByteOrderWithBlackWhereItEnds) {
  // Bytes FF 00 00 FF: red read as R, G, B, A; blue read as B, G, R, X.
  const Yuv red{82, 90, 240}, blue{41, 240, 110}, black{16, 128, 128};
  struct Case {
    PixelOrder order;
    Yuv colour;
  };
  for (const Case c : {Case{PixelOrder::Rgba, red}, Case{PixelOrder::Bgrx, blue}}) {
    const std::string order = c.order == PixelOrder::Rgba ? "rgba" : "bgrx";
    const SyntheticFrame solid{std::chrono::milliseconds(0), 40, 30, 192, 0, SyntheticPattern::Solid, 0xff0000ffu};
    // The whole padded frame, converted straight from the capture's image.
    SharedFrame whole = convert_one(solid, 40, 30, std::nullopt, c.order);
    ASSERT_TRUE(whole);
    ASSERT_EQ(whole->size(), yuv420_layout(40, 30).size);
    for (auto [x, y] : {std::pair{0u, 0u}, {39u, 29u}, {17u, 8u}}) {
      expect_near(yuv_at(*whole, 40, 30, x, y), c.colour, order + " whole " + std::to_string(x) + "," + std::to_string(y));
    }
    // An odd area that starts 4 px left of the monitor and reaches 3 px past its bottom.
    SharedFrame area = convert_one(solid, 13, 9, CropRect{-4, 24, 13, 9}, c.order);
    ASSERT_TRUE(area);
    ASSERT_EQ(area->size(), yuv420_layout(13, 9).size);
    for (std::uint32_t y = 0; y < 9; ++y) {
      for (std::uint32_t x = 0; x < 13; ++x) {
        const bool inside = x >= 4 && y < 6;
        const Yuv got = yuv_at(*area, 13, 9, x, y);
        const std::string where = order + " area " + std::to_string(x) + "," + std::to_string(y);
        EXPECT_NEAR(got.y, (inside ? c.colour : black).y, 1) << where;
        // A chroma sample wholly inside or outside the source has the plain colour.
        if (x / 2 * 2 >= 4 && (y / 2 * 2 + 1) < 6) expect_near(got, c.colour, where);
        if (x / 2 * 2 + 1 < 4 || y / 2 * 2 >= 6) expect_near(got, black, where);
      }
    }
  }
}

}  // namespace
}  // namespace vantelor
