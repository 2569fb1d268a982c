#include "recorder/frame_writer.h"
#include "base/os_error.h"

#include "base/breadcrumbs.h"
#include "base/logger.h"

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

Status FdFrameInput::write_all(const std::uint8_t* data, std::size_t size) {
  std::lock_guard lock(mutex_);
  while (size > 0) {
    ssize_t n;
    if (splice_) {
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
                                   std::uint64_t expected_length) {
  LOG_INFO("Writer thread started");
  const auto start = std::chrono::steady_clock::now();
  FrameWriterStats stats;
  bool reported = false;
  // The frames the input may still read from, newest last, with their bytes.
  const std::uint64_t lent_limit = input->bytes_lent();
  std::deque<SharedFrame> lent;
  std::uint64_t lent_bytes = 0;
  while (std::optional<SharedFrame> frame = queue->receive()) {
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
    if (auto written = input->write_all(bytes.data(), bytes.size()); !written) {
      LOG_ERROR("Write failed: {}", written.error());
      stats.write_failed = true;
      break;
    }
    ++stats.written;
    frames_written->store(stats.written);
    if (lent_limit > 0) {
      // A frame is the reader's own once the bytes written after it fill the pipe.
      lent_bytes += bytes.size();
      lent.push_back(std::move(*frame));
      while (lent.size() > 1 && lent_bytes - lent.front()->size() >= lent_limit) {
        lent_bytes -= lent.front()->size();
        lent.pop_front();
      }
    }
  }
  stats.lent.assign(lent.begin(), lent.end());
  input.reset();  // the last holder: FFmpeg sees the end of its input
  const double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  LOG_INFO("Writer ended: {} frames written in {:.2f}s = {:.1f} fps", stats.written, t,
           t > 0 ? stats.written / t : 0.0);
  queue->close_receiver();
  return stats;
}

}  // namespace vantelor
