#pragma once
// The webcam video of a capture, uploaded by the page in slices after the capture
// stopped: appended to "webcam_upload.part" with each slice's offset checked, then
// turned into a fast-start H.264 "webcam.mp4" whose timing goes into
// "track_sync.json".
#include "base/outcome.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <variant>

namespace vantelor {

struct WebcamUploadSettings {
  // A webcam video larger than this is refused (slices and the final size).
  std::uint64_t max_bytes = 16ull * 1024 * 1024 * 1024;
};

// "Missing x-chunk-offset header", "Invalid ... header: failed to convert header to a str".
Outcome<std::string> read_required_header(const std::map<std::string, std::string>& headers, const std::string& name);
// "%XX" becomes the byte; anything else, "+" included, stays.
// An optional "+", then decimal digits; the integer parser's texts on failure.
Outcome<std::uint64_t> parse_chunk_offset(const std::string& text);

// Appends at `offset`, which must be the upload's current size. A failure keeps
// what arrived before the slice, so the slice can be sent again. Returns the new size.
Outcome<std::uint64_t> append_webcam_chunk_blocking(const std::filesystem::path& upload, std::uint64_t offset,
                                                    const std::string& bytes, std::uint64_t max_bytes);

// Checks that all bytes arrived and moves the upload to the temporary name; an
// upload that is short stays, for the slices still to come.
Outcome<std::filesystem::path> finish_webcam_upload(const std::filesystem::path& folder, std::uint64_t total_bytes,
                                                    const std::string& temp_name);

// The conversion and the timing update; answers the path of "webcam.mp4".
Outcome<std::string> save_webcam_video(const std::filesystem::path& folder, const std::string& mime_type,
                                       std::uint64_t total_bytes, std::optional<std::int64_t> webcam_start_offset_ms);

// Sets the webcam members of "track_sync.json" when that file exists; only logs failures.
void update_webcam_track_sync(const std::filesystem::path& folder, std::optional<std::int64_t> offset_ms,
                              std::optional<std::uint64_t> duration_ms);

}  // namespace vantelor
