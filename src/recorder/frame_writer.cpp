#include "recorder/frame_writer.h"
#include "base/os_error.h"

#include "base/breadcrumbs.h"
#include "base/logger.h"
#include "recorder/frame_stream.h"
#include "recorder/frame_timer.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/uio.h>
#include <unistd.h>

#include <chrono>
#include <deque>

namespace vantelor {

namespace {

std::uint64_t pipe_size_of(int fd) {
  const int size = fd >= 0 ? ::fcntl(fd, F_GETPIPE_SZ) : -1;
  return size > 0 ? std::uint64_t(size) : 0;
}

}  // namespace

FdFrameInput::FdFrameInput(int fd) : fd_(fd), pipe_size_(pipe_size_of(fd)), splice_(pipe_size_ > 0) {}

Status FdFrameInput::write_copied(const std::uint8_t* data, std::size_t size) {
  std::lock_guard lock(mutex_);
  return write_locked(data, size, false);
}

Status FdFrameInput::write_all(const std::uint8_t* data, std::size_t size) {
  std::lock_guard lock(mutex_);
  return write_locked(data, size, splice_);
}

Status FdFrameInput::write_locked(const std::uint8_t* data, std::size_t size, bool lend) {
  while (size > 0) {
    ssize_t n;
    if (lend && splice_) {
      iovec iov{const_cast<std::uint8_t*>(data), size};
      n = ::vmsplice(fd_.get(), &iov, 1, 0);
      if (n < 0 && (errno == EINVAL || errno == ENOSYS)) {
        splice_ = false;  // refused here: copy from now on
        continue;
      }
    } else {
      n = ::write(fd_.get(), data, size);
    }
    if (n < 0) {
      if (errno == EINTR) continue;
      const int e = errno;
      return fail(os_error_text(e));
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return done();
}

FrameWriterStats frame_writer_loop(std::shared_ptr<FrameQueue> queue, std::shared_ptr<FrameInput> input,
                                   std::shared_ptr<std::atomic<std::uint64_t>> frames_written,
                                   std::uint64_t expected_length, std::optional<FrameTiming> timing) {
  LOG_INFO("Writer thread started");
  const auto start = std::chrono::steady_clock::now();
  FrameWriterStats stats;
  bool reported = false;
  // The frames the input may still read from, newest last, with their bytes.
  const std::uint64_t lent_limit = input->bytes_lent();
  std::deque<SharedFrame> lent;
  std::uint64_t lent_bytes = 0;
  KeepUp keep_up(timing ? timing->fps : 30);
  std::uint64_t index = 0;       // of the next frame off the queue
  SharedFrame last_written;
  // The newest frame left out: the video must still end with it, at its time.
  std::optional<std::pair<SharedFrame, std::uint64_t>> left_out;

  const auto write_frame = [&](const SharedFrame& frame, std::uint64_t at) -> bool {
    const FrameBytes& bytes = *frame;
    if (timing) {
      const std::uint64_t us = static_cast<std::uint64_t>(frame_due_time(timing->fps, at).count());
      const std::string head = frame_block_header(us, bytes.size());
      if (auto written = input->write_copied(reinterpret_cast<const std::uint8_t*>(head.data()), head.size());
          !written) {
        LOG_ERROR("Write failed: {}", written.error());
        return false;
      }
    }
    if (auto written = input->write_all(bytes.data(), bytes.size()); !written) {
      LOG_ERROR("Write failed: {}", written.error());
      return false;
    }
    ++stats.written;
    frames_written->store(stats.written);
    last_written = frame;
    if (lent_limit > 0) {
      // A frame is the reader's own once the bytes written after it fill the pipe.
      lent_bytes += bytes.size();
      lent.push_back(frame);
      while (lent.size() > 1 && lent_bytes - lent.front()->size() >= lent_limit) {
        lent_bytes -= lent.front()->size();
        lent.pop_front();
      }
    }
    return true;
  };

  bool ok = true;
  if (timing) {
    const std::string& head = timing->stream_header;
    if (auto written = input->write_copied(reinterpret_cast<const std::uint8_t*>(head.data()), head.size());
        !written) {
      LOG_ERROR("Write failed: {}", written.error());
      ok = false;
    }
  }
  while (ok) {
    std::optional<SharedFrame> frame = queue->receive();
    if (!frame) break;
    const std::uint64_t at = index++;
    if (timing && timing->taken) timing->taken->store(index);
    const FrameBytes& bytes = **frame;
    if (bytes.size() != expected_length) {
      ++stats.dropped_wrong_length;
      if (!reported) {
        reported = true;
        LOG_ERROR(
            "[WRITER] Dropping frame with wrong length: got {} bytes, expected {} - writing it would desync the pipe "
            "permanently",
            bytes.size(), expected_length);
        leave_breadcrumb("Recorder produced a frame of the wrong length; frame dropped to keep the FFmpeg pipe in sync");
      }
      continue;
    }
    if (timing) {
      const auto now = std::chrono::steady_clock::now();
      const auto late = now - (timing->t0 + frame_due_time(timing->fps, at));
      if (!keep_up.keep(at, *frame == last_written, late, queue->sender_closed())) {
        ++stats.left_out;
        left_out.emplace(std::move(*frame), at);
        if (timing->lag) timing->lag->note(now, true);
        continue;
      }
      left_out.reset();
    }
    ok = write_frame(*frame, at);
    if (ok && timing && timing->lag) timing->lag->note(std::chrono::steady_clock::now(), false);
  }
  if (ok && left_out) ok = write_frame(left_out->first, left_out->second);
  stats.write_failed = !ok;
  stats.lent.assign(lent.begin(), lent.end());
  input.reset();  // the last holder: FFmpeg sees the end of its input
  const double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  LOG_INFO("Writer ended: {} frames written in {:.2f}s = {:.1f} fps", stats.written, t,
           t > 0 ? stats.written / t : 0.0);
  if (stats.left_out > 0) {
    LOG_INFO("Writer: {} frames left out to keep up with real time; the frames before them last longer",
             stats.left_out);
  }
  queue->close_receiver();
  return stats;
}

}  // namespace vantelor
