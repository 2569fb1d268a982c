#pragma once
// A capture folder says it is being recorded into until the capture ends cleanly.
// When the process dies mid-capture the record stays behind, and the next start
// marks that folder failed, so the library and the editor do not take a folder
// without metadata for a finished capture.
#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace vantelor {

inline constexpr const char* kCaptureInProgressName = "capture_in_progress.json";
inline constexpr const char* kInterruptedCaptureText =
    "The application ended during the capture, so it was never finished. The video may still play.";

// The record keeps this much room for the failure marker: a capture that fails
// because the disk filled up can still be marked, in the record's own blocks.
inline constexpr std::size_t kMarkerReserveBytes = 32768;

// Never fails towards the caller: a folder that cannot take this small file
// cannot take the capture either, and that failure is reported on its own.
void write_capture_in_progress(const std::filesystem::path& folder, const std::string& recording_id);
void clear_capture_in_progress(const std::filesystem::path& folder);

// For a disk too full for write_failure_marker: the marker is written over the
// record's reserved room and the record renamed to "error.json", so at every moment
// the folder holds the record or the marker. True when the marker is on disk.
bool write_failure_marker_over_record(const std::filesystem::path& folder, const std::string& phase,
                                      const std::string& message);

// For every folder under the root that still holds the record: the headers of its
// sound files made to state what the files hold, "error.json" (unless one is there
// already) and the record removed. Returns how many.
// Only the process that owns the recordings may call this, and before it
// starts a capture of its own.
std::size_t mark_interrupted_captures(const std::filesystem::path& recordings_root);

// The folders under the root that hold the record now.
std::vector<std::filesystem::path> captures_in_progress(const std::filesystem::path& recordings_root);

// For a capture the process is ending before it could finish (the exit's
// deadline): marked as mark_interrupted_captures marks one, over whatever marker
// the ending of its encoder made the capture write meanwhile. True when marked.
bool mark_capture_cut_short(const std::filesystem::path& folder);

}  // namespace vantelor
