#pragma once
// One chunked export: the FFmpeg child that turns the page's H.264 stream into the
// partial file, the settings it was started with and its counts.
//
// Locks: `mutex` serialises the session's writes and its finalize and is held
// through a pipe write; the child slot has a lock of its own that is never held
// while writing, so a cancel can always take the child out and kill it.
#include "export/export_child.h"
#include "export/export_records.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace vantelor {

class ChunkExportSession {
 public:
  ChunkExportSession(std::string session_id, std::string label, std::string partial)
      : id(std::move(session_id)), window_label(std::move(label)), partial_path(std::move(partial)) {
    touch();
  }

  const std::string id;            // the registry key
  const std::string window_label;  // the window that started it
  const std::string partial_path;  // the file FFmpeg writes

  std::mutex mutex;
  std::optional<ChunkExportSettings> settings;  // guarded by mutex
  std::uint32_t chunks_written = 0;             // guarded by mutex
  std::uint32_t chunks_expected = 0;            // guarded by mutex
  bool audio_in_pipe = false;                   // guarded by mutex; decided at init
  std::atomic<bool> cancelled{false};

  std::shared_ptr<ExportChild> child() const {
    std::lock_guard lock(slot_mutex_);
    return child_;
  }
  std::shared_ptr<ExportChild> take_child() {
    std::lock_guard lock(slot_mutex_);
    return std::move(child_);
  }
  void set_child(std::shared_ptr<ExportChild> child) {
    std::lock_guard lock(slot_mutex_);
    child_ = std::move(child);
  }

  void touch() { last_used_.store(now_ms()); }
  std::chrono::milliseconds idle_for() const { return std::chrono::milliseconds(now_ms() - last_used_.load()); }

 private:
  static std::int64_t now_ms() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
  }

  mutable std::mutex slot_mutex_;
  std::shared_ptr<ExportChild> child_;  // guarded by slot_mutex_
  std::atomic<std::int64_t> last_used_{0};
};

}  // namespace vantelor
