#include "session/track_reserve.h"

#include "base/log_text.h"
#include "base/logger.h"
#include "base/os_error.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

namespace vantelor {
namespace {

// The first records and the files a stop writes whatever the length: the track
// timing, a short capture's cursor and keys, and the still (1280 pixels wide).
constexpr std::uint64_t kFirstRecordsBytes = 384u << 10;
// A cursor sample every 16 ms and the keys typed meanwhile, with room to spare.
constexpr std::uint64_t kBytesPerSecond = 8u << 10;
// Grown in steps, not at every look.
constexpr std::uint64_t kStepBytes = 64u << 10;

}  // namespace

bool says_disk_full(const std::string& text) {
  // The system's own words, as FFmpeg and our writes both quote them.
  return text.find(std::strerror(ENOSPC)) != std::string::npos ||
         text.find(std::strerror(EDQUOT)) != std::string::npos;
}

Outcome<std::unique_ptr<TrackReserve>> TrackReserve::take(const std::filesystem::path& folder) {
  const std::filesystem::path path = folder / kTrackReserveName;
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return fail(std::string(kDiskFullStartText) + " (" + os_error_text(errno) + ")");
  std::unique_ptr<TrackReserve> reserve(new TrackReserve(path, UniqueFd(fd)));
  std::lock_guard lock(reserve->mutex_);
  if (!reserve->allocate(kFirstRecordsBytes)) {
    const int error = errno;
    reserve->fd_.reset();
    ::unlink(path.c_str());
    return fail(std::string(kDiskFullStartText) + " (" + os_error_text(error) + ")");
  }
  return reserve;
}

TrackReserve::~TrackReserve() { release(); }

bool TrackReserve::allocate(std::uint64_t bytes) {
  // Blocks really taken, not a hole: a sparse file would keep no room at all.
  const int error = ::posix_fallocate(fd_.get(), 0, static_cast<off_t>(bytes));
  if (error != 0) {
    errno = error;
    return false;
  }
  bytes_ = bytes;
  return true;
}

void TrackReserve::grow_for(std::chrono::milliseconds captured) {
  const auto seconds = static_cast<std::uint64_t>(std::max<std::int64_t>(captured.count(), 0) / 1000 + 1);
  const std::uint64_t wanted = kFirstRecordsBytes + seconds * kBytesPerSecond;
  std::lock_guard lock(mutex_);
  if (!fd_.valid() || wanted <= bytes_) return;
  const std::uint64_t next = (wanted + kStepBytes - 1) / kStepBytes * kStepBytes;
  if (!allocate(next) && !std::exchange(said_short_, true)) {
    LOG_WARN("[RECORDING] The room kept for the capture's tracks stays at {} bytes: {}", bytes_,
             os_error_text(errno));
  }
}

void TrackReserve::release() {
  std::lock_guard lock(mutex_);
  if (!fd_.valid()) return;
  fd_.reset();
  if (::unlink(path_.c_str()) != 0 && errno != ENOENT) {
    LOG_WARN("[RECORDING] Could not give back the room kept in {}: {}", log_text(path_.string()),
             os_error_text(errno));
  }
}

std::uint64_t TrackReserve::bytes() const {
  std::lock_guard lock(mutex_);
  return bytes_;
}

}  // namespace vantelor
