#include "recorder/frame_timer.h"
#include "recorder/frame_writer.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>

namespace vantelor {
namespace {

using namespace std::chrono_literals;

TEST(FrameTimer, DueIndexFollowsTheExactRate) {
  struct Case {
    std::uint32_t fps;
    std::int64_t us;
    std::uint64_t due;
  };
  for (const Case c : {Case{60, 1'000'000, 60}, Case{30, 33'333, 0}, Case{30, 33'334, 1}, Case{1, 999'999, 0},
                       Case{1, 1'000'000, 1}, Case{24, -5, 0}, Case{240, 10'000'000, 2400}}) {
    EXPECT_EQ(due_frame_index(c.fps, std::chrono::microseconds(c.us)), c.due) << c.fps << "fps " << c.us << "us";
  }
}

struct TimerRun {
  std::shared_ptr<FrameQueue> queue;
  std::shared_ptr<GuardedFlag> stop = std::make_shared<GuardedFlag>();
  std::shared_ptr<LatestFrameSlot> slot = std::make_shared<LatestFrameSlot>();
  std::future<FrameTimerStats> timer;

  // The slot's first frame is in place before the timer thread can read it.
  TimerRun(std::size_t capacity, Clock::time_point t0, std::uint32_t fps, FrameBytes first = FrameBytes(16, 7))
      : queue(std::make_shared<FrameQueue>(capacity)) {
    slot->frame = std::make_shared<const FrameBytes>(std::move(first));
    timer = std::async(std::launch::async, [=, q = queue, s = stop, l = slot] {
      return frame_timer_loop(t0, q, std::chrono::microseconds(1'000'000 / fps), s, l, fps);
    });
  }
  void request_stop() {
    std::lock_guard lock(stop->mutex);
    stop->value = true;
  }
};

TEST(FrameTimer, SendsEveryDueFrameAndCatchesUpAfterAStall) {
  // A capacity of 4 stands in for a full 600-frame queue behind a stalled FFmpeg.
  const auto t0 = Clock::now();
  TimerRun run(4, t0, 60);
  std::uint64_t received = 0;
  std::this_thread::sleep_for(300ms);  // the consumer stalls: the timer waits in its send
  const auto drain_until = t0 + 800ms;
  while (Clock::now() < drain_until) {
    if (run.queue->receive()) ++received;
  }
  run.request_stop();
  while (run.queue->receive()) ++received;
  const auto stop_at = Clock::now();
  const FrameTimerStats stats = run.timer.get();
  EXPECT_TRUE(stats.ended_by_stop);
  EXPECT_EQ(stats.frames_sent, received) << "every frame the timer counted reached the queue";
  // Constant rate: the count follows the clock, stall included.
  const auto due = due_frame_index(60, std::chrono::duration_cast<std::chrono::microseconds>(stop_at - t0));
  EXPECT_GE(stats.frames_sent, due - 2);
  EXPECT_LE(stats.frames_sent, due + 1);
  EXPECT_GT(stats.catch_up, 5u) << "frames due during the stall were sent as catch-up";
}

TEST(FrameTimer, ALateFirstFrameSendsAllFramesDueSinceT0AtOnce) {
  // T0 half a second ago at 30 fps: frames 0 to 15 fall due as soon as the timer runs.
  TimerRun run(600, Clock::now() - 500ms, 30);
  // Counted from the timer's first send, not from its thread's start, which a
  // loaded machine may delay.
  const auto started = Clock::now();
  while (run.queue->size() == 0 && Clock::now() - started < 5s) std::this_thread::sleep_for(1ms);
  std::this_thread::sleep_for(10ms);
  EXPECT_GE(run.queue->size(), 16u);
  EXPECT_LE(run.queue->size(), 17u);
  run.request_stop();
  const auto received = run.queue->receive();
  ASSERT_TRUE(received.has_value());
  const SharedFrame first = *received;
  while (auto f = run.queue->receive()) EXPECT_EQ(f->get(), first.get()) << "repeats share one buffer";
  run.timer.get();
}

TEST(FrameTimer, StopIsSeenWhileTheQueueIsFull) {
  TimerRun run(2, Clock::now(), 60);
  std::this_thread::sleep_for(100ms);  // nobody reads: the timer sits in a full-queue send
  const auto asked = Clock::now();
  run.request_stop();
  ASSERT_EQ(run.timer.wait_for(1s), std::future_status::ready) << "the timer must not wait for a reader forever";
  EXPECT_LT(Clock::now() - asked, 500ms);
  EXPECT_TRUE(run.timer.get().ended_by_stop);
}

class RecordingInput final : public FrameInput {
 public:
  explicit RecordingInput(int fail_at = -1) : fail_at_(fail_at) {}
  std::optional<std::string> write_all(const std::uint8_t* data, std::size_t size) override {
    if (int(writes.size()) == fail_at_) return std::string("Broken pipe (os error 32)");
    writes.emplace_back(data, data + size);
    return std::nullopt;
  }
  std::vector<FrameBytes> writes;

 private:
  int fail_at_;
};

TEST(FrameWriter, DropsWrongLengthFramesAndWritesTheRestInOrder) {
  auto queue = std::make_shared<FrameQueue>(16);
  auto input = std::make_shared<RecordingInput>();
  auto written = std::make_shared<std::atomic<std::uint64_t>>(0);
  for (std::uint8_t v : {1, 2, 3, 4}) {
    const std::size_t len = v == 2 || v == 4 ? 7 : 8;  // two frames of the wrong length
    queue->send_for(std::make_shared<const FrameBytes>(len, v), 10ms);
  }
  queue->close_sender();
  const FrameWriterStats stats = frame_writer_loop(queue, input, written, 8);
  EXPECT_EQ(stats.written, 2u);
  EXPECT_EQ(stats.dropped_wrong_length, 2u);
  EXPECT_EQ(written->load(), 2u);
  ASSERT_EQ(input->writes.size(), 2u);
  EXPECT_EQ(input->writes[0], FrameBytes(8, 1));
  EXPECT_EQ(input->writes[1], FrameBytes(8, 3));
}

TEST(FrameWriter, AFailedWriteEndsWriterAndThenTheTimer) {
  const auto t0 = Clock::now();
  TimerRun run(600, t0, 60, FrameBytes(8, 1));
  auto input = std::make_shared<RecordingInput>(5);
  auto written = std::make_shared<std::atomic<std::uint64_t>>(0);
  const FrameWriterStats stats = frame_writer_loop(run.queue, input, written, 8);
  EXPECT_TRUE(stats.write_failed);
  EXPECT_EQ(written->load(), 5u);
  ASSERT_EQ(run.timer.wait_for(2s), std::future_status::ready);
  EXPECT_FALSE(run.timer.get().ended_by_stop) << "the timer ends on the closed channel, not a stop";
}

}  // namespace
}  // namespace vantelor
