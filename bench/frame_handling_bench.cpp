// Frame handling against a plain memcpy of the same bytes: crop + de-stride + fit
// of one captured frame. The capture thread does it in one pass into a reused
// buffer (BM_PlaceRows*); the two-step forms with a fresh buffer are kept to compare.
#include "recorder/frame_format.h"
#include "recorder/frame_handling.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace vantelor {
namespace {

// A padded source frame (64 bytes of row padding) of w x h.
struct Source {
  std::uint32_t w, h;
  std::uint64_t pitch;
  FrameBytes bytes;
  Source(std::uint32_t w_, std::uint32_t h_) : w(w_), h(h_), pitch(std::uint64_t{w_} * 4 + 64), bytes(pitch * h_, 7) {}
};

void BM_Memcpy(benchmark::State& state) {
  Source s(std::uint32_t(state.range(0)), std::uint32_t(state.range(1)));
  const std::size_t n = std::size_t(s.w) * s.h * 4;
  FrameBytes out(n);
  for (auto _ : state) {
    std::memcpy(out.data(), s.bytes.data(), n);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(n));
}

// Monitor capture: the whole padded frame into a packed one of the promised size.
void BM_DestrideFit(benchmark::State& state) {
  Source s(std::uint32_t(state.range(0)), std::uint32_t(state.range(1)));
  for (auto _ : state) {
    FrameBytes packed = destride_frame(s.bytes.data(), s.bytes.size(), s.pitch, std::uint64_t{s.w} * 4, s.h);
    FrameBytes fitted = fit_frame_to_size(std::move(packed), s.w, s.h, s.w, s.h);
    benchmark::DoNotOptimize(fitted.data());
  }
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(s.w) * s.h * 4);
}

// Area capture that crosses the left edge: crop, de-stride, then place with a black edge.
void BM_CropDestridePlace(benchmark::State& state) {
  const std::uint32_t w = std::uint32_t(state.range(0)), h = std::uint32_t(state.range(1));
  Source s(w + 200, h + 200);
  const CropRect crop{-40, 100, w, h};
  const auto p = *crop_placement(crop, s.w, s.h);
  const std::uint32_t cw = p.box.end_x - p.box.start_x, ch = p.box.end_y - p.box.start_y;
  const std::uint8_t* start = s.bytes.data() + p.box.start_y * s.pitch + std::uint64_t{p.box.start_x} * 4;
  for (auto _ : state) {
    FrameBytes packed = destride_frame(start, s.pitch * ch, s.pitch, std::uint64_t{cw} * 4, ch);
    FrameBytes placed = place_frame(std::move(packed), cw, ch, w, h, p.offset_x, p.offset_y);
    benchmark::DoNotOptimize(placed.data());
  }
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(w) * h * 4);
}

// What the capture thread does per frame: one pass into a buffer that is reused.
void BM_PlaceRowsWhole(benchmark::State& state) {
  Source s(std::uint32_t(state.range(0)), std::uint32_t(state.range(1)));
  const std::uint64_t pitch = std::uint64_t{s.w} * 4;
  FrameBytes out(pitch * s.h);
  for (auto _ : state) {
    place_rows(out.data(), pitch, s.h, s.bytes.data(), s.bytes.size(), s.pitch, pitch, s.h, 0, 0);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(pitch * s.h));
}

void BM_PlaceRowsCrop(benchmark::State& state) {
  const std::uint32_t w = std::uint32_t(state.range(0)), h = std::uint32_t(state.range(1));
  Source s(w + 200, h + 200);
  const auto p = *crop_placement(CropRect{-40, 100, w, h}, s.w, s.h);
  const std::uint32_t cw = p.box.end_x - p.box.start_x, ch = p.box.end_y - p.box.start_y;
  const std::uint8_t* start = s.bytes.data() + p.box.start_y * s.pitch + std::uint64_t{p.box.start_x} * 4;
  FrameBytes out(std::uint64_t{w} * h * 4);
  for (auto _ : state) {
    place_rows(out.data(), std::uint64_t{w} * 4, h, start, s.pitch * ch, s.pitch, std::uint64_t{cw} * 4, ch,
               std::uint64_t{p.offset_x} * 4, p.offset_y);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(w) * h * 4);
}

// What the capture thread does per frame of a recording: the padded BGRX image
// converted into a reused YUV 4:2:0 frame (SIMD), a quarter of the bytes on.
void BM_ConvertYuv420(benchmark::State& state) {
  Source s(std::uint32_t(state.range(0)), std::uint32_t(state.range(1)));
  FrameBytes out(yuv420_layout(s.w, s.h).size);
  for (auto _ : state) {
    packed_to_yuv420(PixelOrder::Bgrx, s.bytes.data(), s.pitch, s.w, s.h, out.data());
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(s.w) * s.h * 4);
}

BENCHMARK(BM_Memcpy)->Args({1920, 1080})->Args({2560, 1440});
BENCHMARK(BM_DestrideFit)->Args({1920, 1080})->Args({2560, 1440});
BENCHMARK(BM_CropDestridePlace)->Args({1920, 1080})->Args({2560, 1440});
BENCHMARK(BM_PlaceRowsWhole)->Args({1920, 1080})->Args({2560, 1440})->Args({3840, 2160});
BENCHMARK(BM_PlaceRowsCrop)->Args({1920, 1080})->Args({2560, 1440});
BENCHMARK(BM_ConvertYuv420)->Args({1920, 1080})->Args({2560, 1440})->Args({3840, 2160});

}  // namespace
}  // namespace vantelor
