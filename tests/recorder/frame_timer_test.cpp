#include "recorder/frame_timer.h"
#include "recorder/frame_writer.h"

#include "support/core_process.h"
#include "support/log_capture.h"
#include "support/manual_clock.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <future>
#include <optional>
#include <string>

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

// Frame k's exact due time: k x 1,000,000 / fps microseconds, rounded up.
std::chrono::microseconds due_time(std::uint64_t k, std::uint32_t fps) {
  return std::chrono::microseconds((k * 1'000'000 + fps - 1) / fps);
}

// A timer thread on a clock the test moves, or on the one given. T0 is that clock's
// present: the hand-moved clock starts an hour past the steady clock's zero, which on
// a machine booted minutes ago lies in the steady clock's future.
struct TimerRun {
  std::shared_ptr<test::ManualClock> clock = std::make_shared<test::ManualClock>();
  std::shared_ptr<TimerClock> runs_on;
  const Clock::time_point t0;
  std::shared_ptr<FrameQueue> queue;
  std::shared_ptr<GuardedFlag> stop = std::make_shared<GuardedFlag>();
  std::shared_ptr<LatestFrameSlot> slot = std::make_shared<LatestFrameSlot>();
  std::future<FrameTimerStats> timer;

  // The slot's first frame, if any, is in place before the timer thread can read it.
  TimerRun(std::size_t capacity, std::uint32_t fps, std::optional<FrameBytes> first = FrameBytes(16, 7),
           std::shared_ptr<TimerClock> on = nullptr)
      : runs_on(on ? std::move(on) : clock), t0(runs_on->now()), queue(std::make_shared<FrameQueue>(capacity)) {
    if (first) put(std::move(*first));
    timer = std::async(std::launch::async, [t0 = t0, fps, q = queue, s = stop, l = slot, c = runs_on] {
      return frame_timer_loop(t0, q, std::chrono::microseconds(1'000'000 / fps), s, l, fps, c);
    });
  }
  ~TimerRun() {
    if (timer.valid()) end();
  }
  SharedFrame put(FrameBytes bytes) {
    std::lock_guard lock(slot->mutex);
    slot->frame = std::make_shared<const FrameBytes>(std::move(bytes));
    return slot->frame;
  }
  // Moves the clock to T0 + `since` and waits until the timer has done what falls due by then.
  bool at(Clock::duration since) {
    clock->advance_to(t0 + since);
    return clock->wait_for_rest();
  }
  // The frames the timer has queued so far; only while it is at rest or stopped.
  std::vector<SharedFrame> take_queued() {
    std::vector<SharedFrame> frames;
    for (std::size_t i = queue->size(); i > 0; --i) frames.push_back(*queue->receive());
    return frames;
  }
  void request_stop(std::optional<Clock::time_point> raised_at = std::nullopt) {
    std::lock_guard lock(stop->mutex);
    stop->value = true;
    stop->raised_at = raised_at;
  }
  FrameTimerStats end() {
    request_stop();
    clock->nudge();
    return timer.get();
  }
};

TEST(FrameTimer, SendsTheNewestFrameOnceAtEachDueTime) {
  for (const std::uint32_t fps : {1u, 24u, 30u, 60u, 240u}) {
    SCOPED_TRACE(std::to_string(fps) + " fps");
    TimerRun run(600, fps);
    SharedFrame shown = run.slot->frame;
    const std::uint64_t last = 2 * fps;  // two seconds
    for (std::uint64_t k = 0; k <= last; ++k) {
      ASSERT_TRUE(run.at(due_time(k, fps))) << "frame " << k;
      const auto frames = run.take_queued();
      ASSERT_EQ(frames.size(), 1u) << "frame " << k << " and no other";
      EXPECT_EQ(frames[0].get(), shown.get()) << "frame " << k;
      // Halfway to the next due time nothing more is sent.
      ASSERT_TRUE(run.at(due_time(k, fps) + std::chrono::microseconds(500'000 / fps)));
      EXPECT_EQ(run.queue->size(), 0u) << "between frames " << k << " and " << k + 1;
      if (k == fps) shown = run.put(FrameBytes(16, 9));  // a new capture replaces the still frame
    }
    const FrameTimerStats stats = run.end();
    EXPECT_TRUE(stats.ended_by_stop);
    EXPECT_EQ(stats.frames_sent, last + 1);
    EXPECT_EQ(stats.catch_up, 0u);
  }
}

TEST(FrameTimer, SendsEveryFrameDueDuringAStallOnceTheQueueHasRoom) {
  // A capacity of 4 stands in for a full 600-frame queue behind a stalled FFmpeg.
  TimerRun run(4, 60);
  const SharedFrame before = run.slot->frame;
  ASSERT_TRUE(run.at(0ms));
  // At 300 ms frames 1 to 18 fall due: three fit, the timer waits in its send.
  run.clock->advance_to(run.t0 + 300ms);
  ASSERT_TRUE(test::wait_until([&] { return run.queue->size() == 4; }, 30s));
  const SharedFrame newer = run.put(FrameBytes(16, 8));
  run.clock->advance_to(run.t0 + 800ms);  // the stall goes on: due index 48

  std::vector<SharedFrame> received;
  while (received.size() < 49 && test::wait_until([&] { return run.queue->size() > 0; }, 30s)) {
    received.push_back(*run.queue->receive());
  }
  ASSERT_TRUE(run.clock->wait_for_rest());
  EXPECT_EQ(run.queue->size(), 0u) << "no frame beyond the due index";
  ASSERT_EQ(received.size(), 49u) << "frames 0 to 48";
  // The pass that waited sends the frame it held; the next takes the newest capture.
  for (std::size_t k = 0; k < received.size(); ++k) {
    EXPECT_EQ(received[k].get(), (k <= 18 ? before : newer).get()) << "frame " << k;
  }
  const FrameTimerStats stats = run.end();
  EXPECT_EQ(stats.frames_sent, 49u);
  // A pass from n > 0 that sends k frames counts k - 2 of them: 18 - 2 and 30 - 2.
  EXPECT_EQ(stats.catch_up, 16u + 28u);
}

TEST(FrameTimer, TellsTheCaptureHowManySendsAreLeftBeforeItsNextTake) {
  TimerRun run(4, 60);
  ASSERT_TRUE(run.at(0ms));
  EXPECT_EQ(run.slot->sends_before_take.load(), 0u) << "at rest it takes at the next due time";
  // Frames 1 to 18 fall due; three fit, so it waits to send frame 4 with 15 sends left.
  run.clock->advance_to(run.t0 + 300ms);
  ASSERT_TRUE(test::wait_until([&] { return run.queue->size() == 4; }, 30s));
  ASSERT_TRUE(test::wait_until([&] { return run.slot->sends_before_take.load() == 15; }, 30s));
  for (int k = 0; k < 14; ++k) run.queue->receive();
  ASSERT_TRUE(test::wait_until([&] { return run.slot->sends_before_take.load() == 1; }, 30s))
      << "the last send of the pass: the next grab is taken";
  run.queue->receive();
  ASSERT_TRUE(run.clock->wait_for_rest());
  EXPECT_EQ(run.slot->sends_before_take.load(), 0u);
  EXPECT_EQ(run.end().frames_sent, 19u);
}

TEST(FrameTimer, DueTimesAreExactAndMatchTheDueIndex) {
  for (const std::uint32_t fps : {1u, 7u, 24u, 30u, 60u, 144u, 240u}) {
    for (const std::uint64_t k : {std::uint64_t{0}, std::uint64_t{1}, std::uint64_t{fps - 1}, std::uint64_t{fps},
                                  std::uint64_t{fps} * 3600 + 1, std::uint64_t{fps} * 86'400 * 365 + 7}) {
      const auto at = frame_due_time(fps, k);
      EXPECT_EQ(at, due_time(k, fps)) << fps << "fps frame " << k;
      EXPECT_EQ(due_frame_index(fps, at), k) << fps << "fps frame " << k << " is due at its time";
      if (k > 0) {
        EXPECT_EQ(due_frame_index(fps, at - 1us), k - 1) << fps << "fps frame " << k << " not before it";
      }
    }
  }
}

// The interval rounded to whole microseconds drifts early by the rounding each
// frame; after minutes such a deadline lies behind the clock and the timer spins
// instead of resting. Here the clock jumps far ahead, then steps to just before
// and to the next due time.
TEST(FrameTimer, RestsUntilEachFramesExactDueTimeHoweverLongItRuns) {
  struct Case {
    std::uint32_t fps;
    std::uint64_t seconds;
  };
  for (const Case c : {Case{60, 420}, Case{30, 3600}, Case{24, 61}, Case{7, 1000}}) {
    SCOPED_TRACE(std::to_string(c.fps) + " fps after " + std::to_string(c.seconds) + " s");
    TimerRun run(std::size_t{1} << 20, c.fps);
    const std::uint64_t k = c.fps * c.seconds;
    ASSERT_TRUE(run.at(due_time(k, c.fps))) << "the timer rests after catching up";
    EXPECT_EQ(run.take_queued().size(), k + 1) << "frames 0 to k";
    ASSERT_TRUE(run.at(due_time(k + 1, c.fps) - 200us)) << "the timer rests until the next due time";
    EXPECT_EQ(run.queue->size(), 0u) << "nothing before frame k + 1 is due";
    ASSERT_TRUE(run.at(due_time(k + 1, c.fps)));
    EXPECT_EQ(run.take_queued().size(), 1u) << "frame k + 1 at its due time";
    ASSERT_TRUE(run.at(due_time(k + 2, c.fps) - 200us));
    EXPECT_EQ(run.queue->size(), 0u);
    const FrameTimerStats stats = run.end();
    EXPECT_EQ(stats.frames_sent, k + 2);
    EXPECT_EQ(stats.stop_repeats, 0u);
  }
}

TEST(FrameTimer, FramesDueWhileTheQueueIsFullFollowAsRepeatsAtStop) {
  test::LogCapture log;
  TimerRun run(2, 60);
  // Nobody reads for 1.5 s: the queue holds frames 0 and 1, frames 2 to 90 are due.
  run.clock->advance_to(run.t0 + 1500ms);
  ASSERT_TRUE(test::wait_until([&] { return log.contains("Encoder fell behind real time"); }, 30s))
      << "a second behind is said";
  const SharedFrame newest = run.put(FrameBytes(16, 9));
  run.request_stop();
  ASSERT_EQ(run.timer.wait_for(30s), std::future_status::ready) << "the stop does not wait for room";
  const FrameTimerStats stats = run.timer.get();
  EXPECT_TRUE(stats.ended_by_stop);
  EXPECT_TRUE(stats.fell_behind);
  EXPECT_EQ(stats.frames_sent, 2u);
  EXPECT_EQ(stats.stop_repeats, 89u) << "frames 2 to 90";
  EXPECT_EQ(log.count("Encoder fell behind real time"), 1u) << "said once";

  std::vector<SharedFrame> received;
  while (auto f = run.queue->receive()) received.push_back(*f);
  ASSERT_EQ(received.size(), 91u) << "the video holds every frame due by the stop";
  for (std::size_t k = 2; k < received.size(); ++k) EXPECT_EQ(received[k].get(), newest.get()) << "frame " << k;
}

// A stop that says when it came (the recorder's) ends the video at that time, not
// at the later moment a timer waiting on a full queue sees it.
TEST(FrameTimer, TheStopsOwnTimeEndsTheVideo) {
  TimerRun run(2, 60);
  run.clock->advance_to(run.t0 + 1500ms);
  ASSERT_TRUE(test::wait_until([&] { return run.queue->size() == 2; }, 30s)) << "frames 0 and 1 fill the queue";
  run.request_stop(run.t0 + 1000ms);
  ASSERT_EQ(run.timer.wait_for(30s), std::future_status::ready);
  const FrameTimerStats stats = run.timer.get();
  EXPECT_EQ(stats.frames_sent, 2u);
  EXPECT_EQ(stats.stop_repeats, 59u) << "frames 2 to 60, not to 90";
  std::size_t received = 0;
  while (run.queue->receive()) ++received;
  EXPECT_EQ(received, 61u);
}

TEST(FrameTimer, ALateFirstFrameSendsAllFramesDueSinceT0AtOnce) {
  TimerRun run(600, 30, std::nullopt);
  ASSERT_TRUE(run.at(0ms));
  ASSERT_TRUE(run.at(400ms));
  EXPECT_EQ(run.queue->size(), 0u) << "nothing is sent before the first frame exists";
  const SharedFrame first = run.put(FrameBytes(16, 7));
  // Stored 0.5 s after T0 at 30 fps: frames 0 to 15, all of them that frame.
  ASSERT_TRUE(run.at(500ms));
  const auto frames = run.take_queued();
  EXPECT_EQ(frames.size(), 16u);
  for (const SharedFrame& f : frames) EXPECT_EQ(f.get(), first.get()) << "repeats share one buffer";
  const FrameTimerStats stats = run.end();
  EXPECT_EQ(stats.frames_sent, 16u);
  EXPECT_EQ(stats.catch_up, 13u) << "frames 1 to 13; the first and the last two are not catch-up";
}

TEST(FrameTimer, StopIsSeenWhileTheQueueIsFull) {
  TimerRun run(2, 60);
  run.clock->advance_to(run.t0 + 100ms);  // nobody reads: the timer sits in a full-queue send
  ASSERT_TRUE(test::wait_until([&] { return run.queue->size() == 2; }, 30s));
  run.request_stop();
  ASSERT_EQ(run.timer.wait_for(30s), std::future_status::ready) << "the timer must not wait for a reader forever";
  const FrameTimerStats stats = run.timer.get();
  EXPECT_TRUE(stats.ended_by_stop);
  EXPECT_EQ(stats.frames_sent, 2u) << "only the frames that reached the queue";
}

TEST(FrameTimer, RunsOnTheSteadyClockUntilStopped) {
  TimerRun run(600, 60, FrameBytes(16, 7), steady_timer_clock());
  ASSERT_TRUE(test::wait_until([&] { return run.queue->size() >= 3; }, 30s));
  run.request_stop();
  const FrameTimerStats stats = run.timer.get();
  EXPECT_TRUE(stats.ended_by_stop);
  EXPECT_EQ(stats.frames_sent, run.take_queued().size()) << "every frame the timer counted reached the queue";
}

class RecordingInput final : public FrameInput {
 public:
  explicit RecordingInput(int fail_at = -1) : fail_at_(fail_at) {}
  Status write_all(const std::uint8_t* data, std::size_t size) override {
    if (int(writes.size()) == fail_at_) return fail("Broken pipe (os error 32)");
    writes.emplace_back(data, data + size);
    return done();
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

// Into a real pipe the writer lends the frames' pages: a frame may be reused only
// once the bytes written after it fill the pipe, and the reader gets every byte as
// it was written.
TEST(FrameWriter, LendsFramesToThePipeOnlyAsLongAsItCanHoldThem) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  const int pipe_size = ::fcntl(fds[1], F_SETPIPE_SZ, 65536);
  ASSERT_EQ(pipe_size, 65536);
  constexpr std::size_t kFrame = 16384;
  auto queue = std::make_shared<FrameQueue>(16);
  std::vector<SharedFrame> frames;
  for (std::uint8_t v = 1; v <= 8; ++v) {
    frames.push_back(std::make_shared<const FrameBytes>(kFrame, v));
    ASSERT_EQ(queue->send_for(frames.back(), 10ms), FrameQueue::SendResult::Sent);
  }
  queue->close_sender();
  auto reader = std::async(std::launch::async, [fd = fds[0]] {
    std::string got;
    char buf[8192];
    for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;) got.append(buf, std::size_t(n));
    ::close(fd);
    return got;
  });
  auto written = std::make_shared<std::atomic<std::uint64_t>>(0);
  FrameWriterStats stats = frame_writer_loop(queue, std::make_shared<FdFrameInput>(fds[1]), written, kFrame);
  const std::string got = reader.get();
  ASSERT_EQ(got.size(), 8 * kFrame);
  for (std::size_t i = 0; i < got.size(); ++i) ASSERT_EQ(std::uint8_t(got[i]), i / kFrame + 1) << "byte " << i;
  // 64 KiB of pipe: the last four frames may still be in it when the writer ends.
  ASSERT_EQ(stats.lent.size(), 4u);
  for (std::size_t k = 0; k < 4; ++k) EXPECT_EQ(stats.lent[k].get(), frames[4 + k].get()) << "frame " << 4 + k;
  for (std::size_t k = 0; k < 4; ++k) EXPECT_EQ(frames[k].use_count(), 1) << "frame " << k << " is free again";
}

TEST(FrameWriter, AFailedWriteEndsWriterAndThenTheTimer) {
  TimerRun run(600, 60, FrameBytes(8, 1));
  ASSERT_TRUE(run.at(100ms));  // frames 0 to 6 queued
  auto input = std::make_shared<RecordingInput>(5);
  auto written = std::make_shared<std::atomic<std::uint64_t>>(0);
  const FrameWriterStats stats = frame_writer_loop(run.queue, input, written, 8);
  EXPECT_TRUE(stats.write_failed);
  EXPECT_EQ(written->load(), 5u);
  run.clock->advance_to(run.t0 + 200ms);  // the timer's next send finds the writer gone
  ASSERT_EQ(run.timer.wait_for(30s), std::future_status::ready);
  const FrameTimerStats timer = run.timer.get();
  EXPECT_FALSE(timer.ended_by_stop) << "the timer ends on the closed channel, not a stop";
  EXPECT_EQ(timer.frames_sent, 7u);
}

}  // namespace
}  // namespace vantelor
