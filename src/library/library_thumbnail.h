#pragma once
// The checks before the library asks FFmpeg for a capture's thumbnail.
#include "base/outcome.h"
#include "library/id_check.h"
#include "session/capture_folder.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace vantelor {

struct ThumbnailJob {
  // Held until FFmpeg is done: video and thumbnail name the folder through it.
  std::shared_ptr<CaptureFolder> folder;
  std::filesystem::path video;
  std::filesystem::path thumbnail;
  std::optional<std::string> existing;  // already there: answered as is, nothing runs
};

Outcome<ThumbnailJob> prepare_thumbnail(const std::filesystem::path& root, const std::string& id, IdCheck check_id);

}  // namespace vantelor
