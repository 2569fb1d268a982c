// Reused frame buffers, the queue's byte bound, and the capture's grab times.
#include "recorder/frame_handling.h"
#include "recorder/frame_pool.h"
#include "recorder/frame_queue.h"
#include "platform/capture/synthetic.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>

namespace vantelor {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

TEST(FramePool, ABufferComesBackOnlyWhenEveryOtherHolderHasLetGo) {
  FramePool pool;
  std::shared_ptr<FrameBytes> a = pool.take(64);
  const FrameBytes* first = a.get();
  SharedFrame queued = a;  // the slot, the timer or the queue
  a.reset();
  std::shared_ptr<FrameBytes> b = pool.take(64);
  EXPECT_NE(b.get(), first) << "a buffer still queued is never written over";
  queued.reset();
  b.reset();
  std::shared_ptr<FrameBytes> c = pool.take(64);
  EXPECT_EQ(c.get(), first) << "a free buffer is taken again, not a new one";
  EXPECT_EQ(pool.size(), 2u);
  EXPECT_EQ(c->size(), 64u);
}

TEST(FramePool, LetsGoOfSpareBuffersBeyondItsLimit) {
  FramePool pool(1);
  std::vector<std::shared_ptr<FrameBytes>> held;
  for (int i = 0; i < 5; ++i) held.push_back(pool.take(16));
  EXPECT_EQ(pool.size(), 5u);
  held.clear();
  auto again = pool.take(16);
  EXPECT_EQ(pool.size(), 2u) << "one in use, one spare";
}

TEST(FrameQueue, BoundsTheBytesOfDistinctFramesAndNotRepeats) {
  // Room for two 100-byte frames: a third distinct one waits, repeats do not.
  FrameQueue queue(600, 200);
  auto a = std::make_shared<const FrameBytes>(100, 1);
  auto b = std::make_shared<const FrameBytes>(100, 2);
  auto c = std::make_shared<const FrameBytes>(100, 3);
  using R = FrameQueue::SendResult;
  EXPECT_EQ(queue.send_for(a, 0ms), R::Sent);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(queue.send_for(a, 0ms), R::Sent) << "repeats cost no bytes";
  EXPECT_EQ(queue.send_for(b, 0ms), R::Sent);
  EXPECT_EQ(queue.send_for(b, 0ms), R::Sent);
  EXPECT_EQ(queue.distinct_bytes(), 200u);
  EXPECT_EQ(queue.send_for(c, 20ms), R::TimedOut) << "a third distinct frame waits";
  EXPECT_EQ(queue.send_for(a, 0ms), R::TimedOut) << "a frame that is not the newest is distinct again";

  // Taking all eleven entries of `a` frees its bytes only with the last of them.
  for (int i = 0; i < 10; ++i) EXPECT_EQ(queue.receive()->get(), a.get());
  EXPECT_EQ(queue.distinct_bytes(), 200u);
  EXPECT_EQ(queue.receive()->get(), a.get());
  EXPECT_EQ(queue.distinct_bytes(), 100u);
  EXPECT_EQ(queue.send_for(c, 0ms), R::Sent);

  // A waiting sender goes on as soon as the writer takes a frame.
  auto blocked = std::async(std::launch::async, [&] { return queue.send_for(a, 30000ms); });
  std::this_thread::sleep_for(20ms);
  EXPECT_EQ(queue.receive()->get(), b.get());
  EXPECT_EQ(queue.receive()->get(), b.get());
  EXPECT_EQ(blocked.get(), R::Sent);
}

TEST(FrameQueue, AFrameLargerThanTheBoundStillPassesAnEmptyQueue) {
  FrameQueue queue(600, 10);
  auto big = std::make_shared<const FrameBytes>(50, 1);
  EXPECT_EQ(queue.send_for(big, 0ms), FrameQueue::SendResult::Sent);
  EXPECT_EQ(queue.send_for(big, 0ms), FrameQueue::SendResult::Sent);
  EXPECT_EQ(queue.send_for(std::make_shared<const FrameBytes>(50, 2), 0ms), FrameQueue::SendResult::TimedOut);
  queue.close_receiver();
  EXPECT_EQ(queue.distinct_bytes(), 0u);
}

TEST(FrameQueue, ByteBoundIsAboutOneSecondWithACeiling) {
  struct Case {
    std::uint64_t frame;
    std::uint32_t fps;
    std::uint64_t bound;
  };
  const std::uint64_t f1080 = 1920ull * 1080 * 4, f2160 = 3840ull * 2160 * 4;
  for (const Case c : {Case{64 * 48 * 4, 30, 64 * 48 * 4 * 30}, Case{f1080, 30, f1080 * 30},
                       Case{f2160, 30, kFrameQueueByteCeiling}, Case{f2160, 60, kFrameQueueByteCeiling},
                       Case{kFrameQueueByteCeiling * 2, 1, kFrameQueueByteCeiling * 2}}) {
    EXPECT_EQ(frame_queue_byte_bound(c.frame, c.fps), c.bound) << c.frame << " bytes at " << c.fps;
  }
  EXPECT_LE(kFrameQueueByteCeiling / f2160, 8u) << "a 4K backlog stays a few hundred MB";
}

TEST(NextGrab, FallsHalfAnIntervalBeforeEachOfTheTimersTakes) {
  LatestFrameSlot slot;
  const Clock::time_point base{std::chrono::seconds(1000)};
  EXPECT_EQ(next_grab_for(slot, base, 16ms), base + 16ms) << "no rate known: the backend's own";
  slot.take_interval_ns = 100'000'000;  // 10 fps
  EXPECT_EQ(next_grab_for(slot, base, 16ms), base + 100ms) << "rate known, timer not started";
  slot.first_take_ns = std::chrono::duration_cast<std::chrono::nanoseconds>((base + 1s).time_since_epoch()).count();
  // Takes at base+1s+k*100ms; grabs at base+950ms+k*100ms, on either side of T0.
  struct Case {
    std::chrono::milliseconds last, next;
  };
  for (const Case c : {Case{0ms, 50ms}, Case{949ms, 950ms}, Case{950ms, 1050ms}, Case{951ms, 1050ms},
                       Case{1000ms, 1050ms}, Case{2345ms, 2350ms}}) {
    EXPECT_EQ(next_grab_for(slot, base + c.last, 16ms), base + c.next) << c.last.count() << " ms";
  }
}

// Behind a slow encoder the timer sends the frame it holds over and over and takes
// a new one only after its last send: a grab before then would be converted for nothing.
TEST(GrabWanted, OnlyWhenTheTimerTakesWithinItsNextSendOrTheFrameGrowsStale) {
  LatestFrameSlot slot;
  const Clock::time_point stored{std::chrono::seconds(1000)};
  struct Case {
    std::uint64_t sends_before_take;
    Clock::duration since_stored;
    bool wanted;
  };
  for (const Case c : {Case{0, 1ms, true}, Case{1, 1ms, true}, Case{2, 1ms, false}, Case{40, 1ms, false},
                       Case{40, kGrabSkipLimit - 1ms, false}, Case{40, kGrabSkipLimit, true},
                       Case{2, 10s, true}}) {
    slot.sends_before_take = c.sends_before_take;
    EXPECT_EQ(grab_wanted(slot, stored, stored + c.since_stored), c.wanted)
        << c.sends_before_take << " sends left, frame "
        << std::chrono::duration_cast<std::chrono::milliseconds>(c.since_stored).count() << " ms old";
  }
  slot.sends_before_take = 40;
  EXPECT_TRUE(grab_wanted(slot, Clock::time_point{}, stored)) << "no frame stored yet";
}

// The recording's handler writes each frame into a reused buffer: what the frame
// does not cover must come out black even when the buffer held a full frame before.
TEST(FrameHandler, AReusedBufferKeepsTheBlackFillOfASmallerFrame) {
  CaptureContext ctx{std::make_shared<LatestFrameSlot>(), std::make_shared<GuardedFlag>(),
                     std::make_shared<std::atomic<bool>>(false), std::make_shared<std::atomic<bool>>(false), 20, 10,
                     std::nullopt, std::make_shared<GuardedFlag>()};
  SyntheticCaptureScript script;
  // Two full frames, then the window shrinks: the third reuses the first's buffer.
  script.frames = {SyntheticFrame{0ms, 20, 10}, SyntheticFrame{0ms, 20, 10}, SyntheticFrame{0ms, 12, 6, 64}};
  script.end = SyntheticEnd::Close;
  std::vector<const FrameBytes*> stored;
  struct Spy final : CaptureHandler {
    FrameHandler inner;
    CaptureContext& ctx;
    std::vector<const FrameBytes*>& stored;
    Spy(CaptureContext& c, std::vector<const FrameBytes*>& s) : inner(c), ctx(c), stored(s) {}
    Status on_frame_arrived(CaptureFrame& frame, bool& stop) override {
      auto r = inner.on_frame_arrived(frame, stop);
      std::lock_guard lock(ctx.latest_frame->mutex);
      stored.push_back(ctx.latest_frame->frame.get());
      return r;
    }
  } spy(ctx, stored);
  auto backend = make_synthetic_capture_backend(std::make_shared<const SyntheticCaptureScript>(script));
  ASSERT_EQ(backend->run_capture(MonitorItem{}, spy).error(), "");
  ASSERT_EQ(stored.size(), 3u);
  EXPECT_EQ(stored[2], stored[0]) << "the buffer nobody holds any more is reused";
  const FrameBytes& f = *ctx.latest_frame->frame;
  for (std::uint32_t y = 0; y < 10; ++y) {
    for (std::uint32_t x = 0; x < 20; ++x) {
      const std::uint8_t* p = f.data() + (y * 20 + x) * 4;
      const std::uint32_t got = std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
      ASSERT_EQ(got, x < 12 && y < 6 ? synthetic_position_pixel(x, y, 2) : 0u) << x << "," << y;
    }
  }
}

}  // namespace
}  // namespace vantelor
