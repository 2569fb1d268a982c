#pragma once
// The editor page writes its document and thumbnail beside the video it was
// opened on, so the video's folder must be the capture folder of the recording
// the window is for: an address cannot then pick where those files go.
#include "base/outcome.h"

#include <filesystem>
#include <string_view>

namespace vantelor {

// Done when the folder of `video_path` (the part before its last "/" or "\")
// is recordings_root / recording_id, compared after resolving links and "..".
Status check_editor_video_path(std::string_view video_path, std::string_view recording_id,
                               const std::filesystem::path& recordings_root);

}  // namespace vantelor
