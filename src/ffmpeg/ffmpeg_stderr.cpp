#include "ffmpeg/ffmpeg_stderr.h"

#include "base/logger.h"
#include "base/utf8.h"

#include <pthread.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

namespace vantelor {

namespace {

constexpr std::chrono::milliseconds kTailWait{2000};

bool contains_ascii_nocase(std::string_view haystack, std::string_view lower_needle) {
  if (lower_needle.size() > haystack.size()) return false;
  for (std::size_t i = 0; i + lower_needle.size() <= haystack.size(); ++i) {
    std::size_t k = 0;
    while (k < lower_needle.size()) {
      char c = haystack[i + k];
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      if (c != lower_needle[k]) break;
      ++k;
    }
    if (k == lower_needle.size()) return true;
  }
  return false;
}

}  // namespace

std::deque<std::string> StderrDrain::lines() const {
  std::lock_guard lock(state_->lines_mutex);
  return state_->lines;
}

bool StderrDrain::wait_finished(std::chrono::milliseconds limit) const {
  std::unique_lock lock(state_->finished_mutex);
  return state_->finished_cv.wait_for(lock, limit, [&] { return state_->finished; });
}

// The words are ASCII, so an ASCII case-insensitive search finds exactly what a
// full Unicode lower-casing would.
bool is_error_line(std::string_view line) {
  for (std::string_view word : {"error", "failed", "unrecognized", "invalid"}) {
    if (contains_ascii_nocase(line, word)) return true;
  }
  return false;
}

// The muxer's own words when a packet or the trailer could not be written, and the
// system's texts for the writes a disk refuses.
bool is_write_failure_line(std::string_view line) {
  for (std::string_view words :
       {"no space left on device", "disk quota exceeded", "file too large", "av_interleaved_write_frame()",
        "error writing trailer", "error muxing", "error closing file", "could not write header",
        "error submitting a packet to the muxer"}) {
    if (contains_ascii_nocase(line, words)) return true;
  }
  return false;
}

void handle_stderr_line(StderrDrainState& state, std::string line) {
  if (is_write_failure_line(line)) state.write_failed.store(true);
  if (is_error_line(line)) {
    LOG_ERROR("[FFmpeg] {}", line);
  } else {
    LOG_DEBUG("[FFmpeg] {}", line);
  }
  std::lock_guard lock(state.lines_mutex);
  while (state.lines.size() >= kDrainMaxLines) state.lines.pop_front();
  state.lines.push_back(std::move(line));
}

void read_stderr_lines(int fd, const std::function<void(std::string)>& on_line) {
  for_each_output_line(fd, kDrainMaxLineBytes, [&](const std::string& raw) {
    std::string text = utf8_lossy(raw);
    if (text.size() > kDrainMaxLineBytes) text = std::string(utf8_prefix(text, kDrainMaxLineBytes));
    on_line(std::move(text));
  });
}

Outcome<StderrDrain> spawn_stderr_drain(UniqueFd pipe) {
  auto state = std::make_shared<StderrDrainState>();
  try {
    std::thread thread([state, fd = std::make_shared<UniqueFd>(std::move(pipe))]() mutable {
      pthread_setname_np(pthread_self(), "ffmpeg-stderr");
      read_stderr_lines(fd->get(), [&](std::string line) { handle_stderr_line(*state, std::move(line)); });
      fd->reset();
      {
        std::lock_guard lock(state->finished_mutex);
        state->finished = true;
      }
      state->finished_cv.notify_all();
    });
    // Nobody joins: the thread ends with FFmpeg's error output and holds only
    // shared state, so the recorder can drop its handle at any time.
    thread.detach();
  } catch (const std::system_error&) {
    return fail("failed to spawn the FFmpeg stderr drain thread");
  }
  return StderrDrain(std::move(state));
}

std::string format_ffmpeg_tail(const StderrDrain* drain) {
  if (!drain) return "(FFmpeg output unavailable)";
  drain->wait_finished(kTailWait);
  std::string joined;
  {
    const std::deque<std::string> lines = drain->lines();
    if (lines.empty()) return "(no FFmpeg output captured)";
    for (const std::string& line : lines) {
      if (!joined.empty()) joined += '\n';
      joined += line;
    }
  }
  if (joined.size() <= kTailMaxBytes) return joined;
  return "...(truncated)...\n" + std::string(utf8_suffix(joined, kTailMaxBytes));
}

}  // namespace vantelor
