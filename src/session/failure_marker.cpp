#include "session/failure_marker.h"
#include "base/utf8.h"

#include "base/atomic_file.h"
#include "base/json.h"
#include "base/path_quote.h"
#include "base/logger.h"
#include "base/read_limits.h"
#include "base/rfc3339.h"
#include "base/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstdint>
#include <set>

namespace vantelor {

namespace {

using OJson = nlohmann::ordered_json;

}  // namespace

std::string format_failed_at(std::chrono::system_clock::time_point when) { return rfc3339_utc(when); }

std::string recording_error_to_json(const RecordingError& error) {
  // A message may carry bytes that are not UTF-8 (a path, a system text): they
  // are written as U+FFFD rather than failing the marker.
  return to_json_value(error).dump(2, ' ', false, OJson::error_handler_t::replace);
}

Outcome<RecordingError> recording_error_from_json(const std::string& text) {
  std::set<std::string> top_keys;
  bool repeated = false;
  OJson value;
  try {
    value = OJson::parse(text, [&](int depth, OJson::parse_event_t event, OJson& parsed) {
      if (event == OJson::parse_event_t::key && depth == 1 && !top_keys.insert(parsed.get<std::string>()).second) {
        repeated = true;
      }
      return true;
    });
  } catch (const std::exception& e) {
    return fail(e.what());
  }
  if (repeated) return fail("duplicate field in failure marker");
  if (!value.is_object()) return fail("invalid type: expected struct RecordingError");
  RecordingError out;
  std::string fault;
  RecordTraits<RecordingError>::fields([&](const char* key, std::string RecordingError::*slot) {
    if (!fault.empty()) return;
    auto it = value.find(key);
    if (it == value.end()) {
      fault = std::string("missing field `") + key + "`";
    } else if (!it->is_string()) {
      fault = std::string("invalid type for `") + key + "`: expected a string";
    } else {
      out.*slot = it->get<std::string>();
    }
  });
  if (!fault.empty()) return fail(fault);
  return out;
}

bool write_failure_marker(const std::filesystem::path& folder, const std::string& phase, const std::string& message) {
  const RecordingError error{message, format_failed_at(std::chrono::system_clock::now()), phase};
  const std::filesystem::path path = folder / "error.json";
  if (auto written = write_file_atomically(path, recording_error_to_json(error)); !written) {
    LOG_ERROR("Failed to write failure marker {}: {}", quoted_path(path.string()), written.error());
    return false;
  }
  LOG_INFO("Wrote recording failure marker to {}", quoted_path(path.string()));
  return true;
}

FailureMarker read_failure_marker(const std::filesystem::path& folder) {
  const std::filesystem::path path = folder / "error.json";
  std::error_code ec;
  const auto status = std::filesystem::status(path, ec);
  if (ec || status.type() == std::filesystem::file_type::not_found) return {};
  // Whatever stands under the name marks the folder; only a regular file is read,
  // so a FIFO there cannot hold the listing.
  auto text = read_regular_file(path, kSmallRecordFileLimit);
  if (!text) {
    LOG_ERROR("Failed to read failure marker {}: {}", quoted_path(path.string()), text.error());
    return {true, std::nullopt};
  }
  if (!is_valid_utf8(*text)) {
    LOG_ERROR("Failed to read failure marker {}: stream did not contain valid UTF-8", quoted_path(path.string()));
    return {true, std::nullopt};
  }
  auto parsed = recording_error_from_json(*text);
  if (parsed) return {true, parsed->message};
  return {true, std::nullopt};
}

std::optional<std::string> inspect_unfinished_recording(const std::filesystem::path& folder) {
  std::error_code ec;
  if (!std::filesystem::exists(folder / "metadata.msgpack", ec) || ec) return std::nullopt;
  return inspect_video_moov(folder / "recording.mp4");
}

std::optional<std::string> inspect_video_moov(const std::filesystem::path& video) {
  std::error_code ec;
  if (!std::filesystem::exists(video, ec) || ec) return std::nullopt;
  auto fd = open_regular_file(video, O_RDONLY);
  struct stat st {};
  if (!fd || ::fstat(fd->get(), &st) != 0) {
    LOG_WARN("Could not inspect {}: {}", quoted_path(video.string()), fd ? errno_text(errno) : fd.error());
    return std::nullopt;
  }
  const auto size = static_cast<std::uint64_t>(st.st_size);
  auto read_at = [&](std::uint64_t at, unsigned char* into, std::size_t n) {
    return ::pread(fd->get(), into, n, static_cast<off_t>(at)) == static_cast<ssize_t>(n);
  };
  auto be = [](const unsigned char* p, int n) {
    std::uint64_t v = 0;
    for (int i = 0; i < n; ++i) v = (v << 8) | p[i];
    return v;
  };
  std::uint64_t pos = 0;
  for (;;) {
    if (pos >= size || size - pos < 8) return std::string(kUnfinishedVideoText);
    unsigned char head[8];
    if (!read_at(pos, head, 8)) {
      LOG_WARN("Could not inspect {}: read failed", quoted_path(video.string()));
      return std::nullopt;
    }
    std::uint64_t box = be(head, 4);
    const std::string type(reinterpret_cast<char*>(head + 4), 4);
    if (box == 1) {
      if (size - pos < 16) return std::string(kUnfinishedVideoText);
      unsigned char large[8];
      if (!read_at(pos + 8, large, 8)) {
        LOG_WARN("Could not inspect {}: read failed", quoted_path(video.string()));
        return std::nullopt;
      }
      box = be(large, 8);
    } else if (box == 0) {
      return std::string(kUnfinishedVideoText);
    }
    if (box < 8) return std::string(kUnfinishedVideoText);
    pos = box > UINT64_MAX - pos ? UINT64_MAX : pos + box;
    if (type == "moov") {
      if (pos > size) return std::string(kUnfinishedVideoText);
      return std::nullopt;
    }
  }
}

}  // namespace vantelor
