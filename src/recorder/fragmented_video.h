#pragma once
// While it captures, the recorder writes a fragmented MP4: an empty movie box up
// front, then a fragment at every keyframe and at least every second, each playable
// once written. A crash, a kill or a full disk therefore leaves a video that plays
// up to its last whole fragment. At the stop the fragments are copied, without
// re-encoding, into the ordinary layout with the index at the front, which is what
// the editor and the export read; when that copy cannot be written the fragmented
// file stays as it is. The fragmented file plays, cuts and exports all the same, so
// the copy only improves a finished capture and never decides whether it finished.
#include "base/outcome.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace vantelor {

// The encoder's output options for a video that survives an abrupt end.
std::vector<std::string> fragmented_output_args();

// Cuts a fragment that was only partly written (the disk filled up, the encoder was
// killed) off the end of `video`, so that every box left is whole. Returns the
// bytes that are whole: 0 when nothing is, and the file is then left as it was.
Outcome<std::uint64_t> trim_to_whole_fragments(const std::filesystem::path& video);

// Whether the disk holding `video` has room for its copy beside it, with a margin
// left for the files a stop writes after it; the failure says how much is missing.
// A disk whose free room cannot be read counts as having room.
Status room_for_copy(const std::filesystem::path& video);

// Rewrites `video` with its index at the front through a temporary file beside it,
// renamed over it only once FFmpeg wrote it whole; on any failure the temporary
// file is removed and `video` is left untouched. The failure is the cause alone.
// Not started without room_for_copy; `stop`, once raised, ends a copy under way.
Status rewrite_with_index_first(const std::filesystem::path& ffmpeg, const std::filesystem::path& video,
                                const std::atomic<bool>* stop = nullptr);

}  // namespace vantelor
