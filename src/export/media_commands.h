#pragma once
// FFmpeg on finished files: an audio file muxed into a video, a video's audio
// copied out, a smaller copy of a video. Each writes a partial name beside its
// target and renames it into place on success, so a failure never destroys the
// previous good file; an output that is the same file as an input is refused.
// The commands take their paths from a page, so they are confined first: outputs
// to the recordings root and dialog grants, inputs to the capture folders, the
// packaged resources and dialog grants.
#include "base/outcome.h"
#include "ffmpeg/ffmpeg_job.h"
#include "files/file_access.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vantelor {

// The command. The video input is deleted afterwards only when it is a working video
// of a capture folder (is_working_video); anything else the caller gave stays.
Outcome<std::string> mux_audio(const std::string& video, const std::string& audio, const std::string& output,
                               const FileAccess& access);
// The mux itself, on paths the caller checked (the finalize step's own temporary
// video); it deletes nothing.
Outcome<std::string> mux_audio_files(const std::string& video, const std::string& audio, const std::string& output);

Outcome<std::string> extract_audio(const std::string& video, const std::string& output, const FileAccess& access);

// The encoder part of a compression run.
enum class CompressionRow { Windows, Libx264 };
// Windows Media Foundation's H.264 encoder where it exists, else a probed libx264.
CompressionRow choose_compression_row(const std::string& ffmpeg);
std::vector<std::string> build_compress_args(const std::string& input, const std::string& output, CompressionRow row);

Outcome<std::string> compress_video(const std::string& input, const std::string& output, std::uint32_t total_frames,
                                    const std::function<void(const ExportProgress&)>& emit, const FileAccess& access);

}  // namespace vantelor
