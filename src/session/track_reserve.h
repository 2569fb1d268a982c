#pragma once
// Room on the recordings disk kept for a capture's own records. The cursor, the
// keys and the track timing are written only at the stop, when a disk that filled
// up during the capture has no byte left for them; so the room is taken when the
// capture starts, grown with the capture while it runs, and given back just before
// those files are written. A disk without room for the first records refuses the
// capture at its start instead.
#include "base/outcome.h"
#include "base/unique_fd.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

namespace vantelor {

inline constexpr const char* kTrackReserveName = "tracks.reserve";

// What the user reads first: the cause, before the details that follow it.
inline constexpr const char* kDiskFullStartText =
    "The disk is full: the recordings disk has no room for a new capture. Free some space and start again.";
inline constexpr const char* kDiskFullCaptureText =
    "The disk is full: the capture ended when the recordings disk ran out of room. The video plays up to then, "
    "with its cursor, keys and timing.";

// Whether a failure text says a write found no room.
bool says_disk_full(const std::string& text);

class TrackReserve {
 public:
  // Fails with kDiskFullStartText (and the system's cause) when the first records
  // have no room.
  static Outcome<std::unique_ptr<TrackReserve>> take(const std::filesystem::path& folder);
  ~TrackReserve();
  TrackReserve(const TrackReserve&) = delete;
  TrackReserve& operator=(const TrackReserve&) = delete;

  // The room that `captured` of capture write at the stop; a disk that has no
  // more keeps what it has. Any thread.
  void grow_for(std::chrono::milliseconds captured);
  // Gives the room back; later calls do nothing. Any thread.
  void release();
  std::uint64_t bytes() const;

 private:
  TrackReserve(std::filesystem::path path, UniqueFd fd) : path_(std::move(path)), fd_(std::move(fd)) {}
  bool allocate(std::uint64_t bytes);  // with mutex_ held

  const std::filesystem::path path_;
  mutable std::mutex mutex_;
  UniqueFd fd_;             // guarded by mutex_; invalid once released
  std::uint64_t bytes_ = 0;  // guarded by mutex_
  bool said_short_ = false;  // guarded by mutex_; the disk's refusal is logged once
};

}  // namespace vantelor
