#pragma once
// The second pass of a two-pass export: the capture's audio, edited as the
// timeline says, put back under an already rendered video in one FFmpeg run. The
// result is written beside the target and renamed into place, and the rendered
// video is deleted once it has been; it is the only file the command removes, so it
// must be a file of a capture folder that is not one of the capture's own.
#include "base/outcome.h"
#include "export/export_records.h"
#include "files/file_access.h"

#include <string>

namespace vantelor {

struct RemuxRequest {
  std::string audio_path;
  std::string rendered_video_path;
  std::string output_path;
  AudioEditOptions options;
  // Where the output may go and the tracks come from (custom music the user picked
  // in a dialog among them); the rendered video must lie in a capture folder.
  FileAccess access;
};

Outcome<std::string> mux_audio_with_edits(const RemuxRequest& request);

}  // namespace vantelor
