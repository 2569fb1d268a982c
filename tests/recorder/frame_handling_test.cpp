#include "recorder/frame_handling.h"
#include "platform/capture/synthetic.h"

#include <gtest/gtest.h>

namespace vantelor {
namespace {

FrameBytes rows_of(std::uint64_t rows, std::uint64_t pitch, std::uint64_t row_bytes) {
  // Pixel bytes count up per row; padding bytes read 0xEE.
  FrameBytes b(rows * pitch, 0xEE);
  for (std::uint64_t r = 0; r < rows; ++r)
    for (std::uint64_t i = 0; i < row_bytes; ++i) b[r * pitch + i] = std::uint8_t(r * 16 + i);
  return b;
}

TEST(DestrideFrame, DropsPaddingAndZeroFillsShortMappings) {
  struct Case {
    std::uint64_t pitch, row_bytes, rows, short_by;
  };
  for (const Case c : {Case{8, 8, 3, 0}, Case{12, 8, 3, 0}, Case{12, 8, 3, 10}, Case{7680, 7640, 2, 0}}) {
    FrameBytes src = rows_of(c.rows, c.pitch, c.row_bytes);
    const std::uint64_t len = src.size() - c.short_by;
    FrameBytes out = destride_frame(src.data(), len, c.pitch, c.row_bytes, c.rows);
    ASSERT_EQ(out.size(), c.rows * c.row_bytes);
    for (std::uint64_t r = 0; r < c.rows; ++r) {
      for (std::uint64_t i = 0; i < c.row_bytes; ++i) {
        const std::uint64_t at = r * c.pitch + i;
        const std::uint8_t want = at < len ? std::uint8_t(r * 16 + i) : 0;
        ASSERT_EQ(out[r * c.row_bytes + i], want) << "pitch " << c.pitch << " row " << r << " byte " << i;
      }
    }
  }
}

TEST(FitFrameToSize, AnchorsTopLeftZeroFillsAndCuts) {
  // 3x2 source of distinct pixels into 2x3 and 4x1 targets.
  FrameBytes src(3 * 2 * 4);
  for (std::size_t i = 0; i < src.size(); ++i) src[i] = std::uint8_t(i + 1);
  FrameBytes narrow = fit_frame_to_size(src, 3, 2, 2, 3);
  ASSERT_EQ(narrow.size(), 2u * 3 * 4);
  const FrameBytes want_narrow = {1, 2, 3, 4, 5, 6, 7, 8, 13, 14, 15, 16, 17, 18, 19, 20,
                                  0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(narrow, want_narrow);
  FrameBytes wide = fit_frame_to_size(src, 3, 2, 4, 1);
  const FrameBytes want_wide = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 0, 0, 0, 0};
  EXPECT_EQ(wide, want_wide);
  const std::uint8_t* before = src.data();
  FrameBytes same = fit_frame_to_size(std::move(src), 3, 2, 3, 2);
  EXPECT_EQ(same.data(), before) << "a frame that fits is passed on, not copied";
}

TEST(CropPlacement, ClampsToTheFrameAndKeepsANegativeOriginBlack) {
  struct Case {
    CropRect crop;
    std::uint32_t sx, sy, ex, ey, ox, oy;
  };
  const Case cases[] = {
      {{10, 20, 30, 40}, 10, 20, 40, 60, 0, 0},     // inside
      {{-5, -3, 20, 10}, 0, 0, 15, 7, 5, 3},        // starts left of and above the monitor
      {{90, 0, 20, 10}, 90, 0, 100, 10, 0, 0},      // reaches past the right edge
  };
  for (const Case& c : cases) {
    auto p = crop_placement(c.crop, 100, 80);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->box.start_x, c.sx);
    EXPECT_EQ(p->box.start_y, c.sy);
    EXPECT_EQ(p->box.end_x, c.ex);
    EXPECT_EQ(p->box.end_y, c.ey);
    EXPECT_EQ(p->offset_x, c.ox);
    EXPECT_EQ(p->offset_y, c.oy);
  }
  EXPECT_FALSE(crop_placement({10, 10, 0, 5}, 100, 80));
  EXPECT_FALSE(crop_placement({200, 10, 5, 5}, 100, 80));
  EXPECT_FALSE(crop_placement({-50, 10, 40, 5}, 100, 80));
}

// Runs the recording's handler over scripted frames and returns the last stored frame.
struct HandlerRun {
  CaptureContext ctx;
  SharedFrame run(SyntheticCaptureScript script) {
    script.end = SyntheticEnd::Close;
    auto backend = make_synthetic_capture_backend(std::make_shared<const SyntheticCaptureScript>(std::move(script)));
    FrameHandler handler(ctx);
    EXPECT_EQ(backend->run_capture(MonitorItem{}, handler).error(), "");
    std::lock_guard lock(ctx.latest_frame->mutex);
    return ctx.latest_frame->frame;
  }
  static HandlerRun make(std::uint32_t w, std::uint32_t h, std::optional<CropRect> crop = std::nullopt) {
    return {CaptureContext{std::make_shared<LatestFrameSlot>(), std::make_shared<GuardedFlag>(),
                           std::make_shared<std::atomic<bool>>(false), std::make_shared<std::atomic<bool>>(false), w, h,
                           crop, std::make_shared<GuardedFlag>()}};
  }
};

std::uint32_t pixel_at(const FrameBytes& f, std::uint32_t width, std::uint32_t x, std::uint32_t y) {
  const std::uint8_t* p = f.data() + (std::uint64_t{y} * width + x) * 4;
  return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

TEST(FrameHandler, DestridesAndFitsEveryFrameToThePromisedSize) {
  // A padded 20x10 frame, then the window shrinks to 12x6 with a different pitch.
  SyntheticFrame first{std::chrono::milliseconds(0), 20, 10, 96};
  SyntheticFrame shrunk{std::chrono::milliseconds(0), 12, 6, 64};
  HandlerRun run = HandlerRun::make(20, 10);
  SyntheticCaptureScript script;
  script.frames = {first};
  SharedFrame f = run.run(script);
  ASSERT_TRUE(f);
  ASSERT_EQ(f->size(), 20u * 10 * 4);
  for (std::uint32_t y = 0; y < 10; ++y)
    for (std::uint32_t x = 0; x < 20; ++x) ASSERT_EQ(pixel_at(*f, 20, x, y), synthetic_position_pixel(x, y, 0));
  EXPECT_TRUE(run.ctx.first_frame_ready->value);
  EXPECT_FALSE(run.ctx.size_warned->load());

  script.frames = {shrunk};
  f = run.run(script);
  ASSERT_EQ(f->size(), 20u * 10 * 4);
  for (std::uint32_t y = 0; y < 10; ++y)
    for (std::uint32_t x = 0; x < 20; ++x)
      ASSERT_EQ(pixel_at(*f, 20, x, y), x < 12 && y < 6 ? synthetic_position_pixel(x, y, 0) : 0u) << x << "," << y;
  EXPECT_TRUE(run.ctx.size_warned->load()) << "an 8x4 shortfall is reported once";
}

TEST(FrameHandler, OnePixelOffIsFittedSilently) {
  HandlerRun run = HandlerRun::make(20, 10);
  SyntheticCaptureScript script;
  script.frames = {SyntheticFrame{std::chrono::milliseconds(0), 21, 9}};
  SharedFrame f = run.run(script);
  ASSERT_EQ(f->size(), 20u * 10 * 4);
  EXPECT_EQ(pixel_at(*f, 20, 19, 8), synthetic_position_pixel(19, 8, 0));
  EXPECT_EQ(pixel_at(*f, 20, 0, 9), 0u);
  EXPECT_FALSE(run.ctx.size_warned->load());
}

TEST(FrameHandler, CropsAreasIncludingOnesPastTheMonitorEdges) {
  // Monitor frame 40x30 with padding; area starts 3 px left of it and reaches past the bottom.
  const CropRect crop{-3, 25, 10, 8};
  HandlerRun run = HandlerRun::make(10, 8, crop);
  SyntheticCaptureScript script;
  script.frames = {SyntheticFrame{std::chrono::milliseconds(0), 40, 30, 200}};
  SharedFrame f = run.run(script);
  ASSERT_TRUE(f);
  ASSERT_EQ(f->size(), 10u * 8 * 4);
  for (std::uint32_t y = 0; y < 8; ++y) {
    for (std::uint32_t x = 0; x < 10; ++x) {
      const int sx = int(x) - 3, sy = 25 + int(y);
      const std::uint32_t want = sx >= 0 && sy < 30 ? synthetic_position_pixel(sx, sy, 0) : 0u;
      ASSERT_EQ(pixel_at(*f, 10, x, y), want) << x << "," << y;
    }
  }
  EXPECT_TRUE(run.ctx.size_warned->load()) << "7x5 of 10x8 is more than 1 px off";
}

TEST(FrameHandler, AZeroSizeCropStopsTheRunWithoutAFrame) {
  HandlerRun run = HandlerRun::make(10, 8, CropRect{50, 0, 10, 8});
  SyntheticCaptureScript script;
  script.frames = {SyntheticFrame{std::chrono::milliseconds(0), 40, 30}, SyntheticFrame{}};
  EXPECT_FALSE(run.run(script));
  EXPECT_FALSE(run.ctx.first_frame_ready->value);
}

TEST(FrameHandler, StopFlagEndsTheRunAndKeepsTheLastFrame) {
  HandlerRun run = HandlerRun::make(64, 48);
  run.ctx.stop_flag->value = true;
  SyntheticCaptureScript script;
  script.end = SyntheticEnd::RepeatLast;
  auto backend = make_synthetic_capture_backend(std::make_shared<const SyntheticCaptureScript>(script));
  FrameHandler handler(run.ctx);
  EXPECT_EQ(backend->run_capture(MonitorItem{}, handler).error(), "");
  EXPECT_FALSE(run.ctx.latest_frame->frame);
}

TEST(FrameHandler, AFailedPixelReadEndsTheRunWithItsText) {
  HandlerRun run = HandlerRun::make(64, 48);
  SyntheticCaptureScript script;
  SyntheticFrame bad;
  bad.fail_read = true;
  script.frames = {bad};
  auto backend = make_synthetic_capture_backend(std::make_shared<const SyntheticCaptureScript>(script));
  FrameHandler handler(run.ctx);
  EXPECT_EQ(backend->run_capture(MonitorItem{}, handler).error(), "synthetic pixel read failed");
}

}  // namespace
}  // namespace vantelor
