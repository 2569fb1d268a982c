#pragma once
// Ending a chunked export: FFmpeg's input is closed, its last statistics become
// progress between 99 and 100 percent, and the partial file is moved into place.
#include "base/outcome.h"
#include "ffmpeg/ffmpeg_job.h"

#include <functional>
#include <optional>
#include <string>

namespace vantelor {

using ProgressEmitter = std::function<void(const ExportProgress&)>;

// Answers the output path as given to init.
Outcome<std::string> finalize_chunk_export(const std::optional<std::string>& session_id,
                                           const ProgressEmitter& emit);

// Copies `from` onto `to` (created or truncated) when a rename can't move it.
Status copy_file_bytes(const std::string& from, const std::string& to);

}  // namespace vantelor
