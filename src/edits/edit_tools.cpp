#include "edits/edit_tools.h"

#include "ffmpeg/ffmpeg_path.h"
#include "ffmpeg/ffprobe.h"
#include "process/tool_process.h"

namespace vantelor {

Outcome<EditTools> find_edit_tools() {
  EditTools tools;
  const std::filesystem::path ffmpeg = find_ffmpeg_path();
  const auto probe = ffprobe_beside(ffmpeg.string());
  if (probe) tools.ffprobe = std::filesystem::path(*probe);
  if (ffmpeg.has_parent_path()) {
    tools.ffmpeg = std::filesystem::absolute(ffmpeg);
  } else if (probe) {
    // A bare name was resolved on the PATH to find ffprobe; FFmpeg sits in that folder.
    tools.ffmpeg = tools.ffprobe.parent_path() / ffmpeg;
  }
  if (tools.ffmpeg.empty() || !is_executable_file(tools.ffmpeg)) return fail("FFmpeg not found");
  return tools;
}

}  // namespace vantelor
