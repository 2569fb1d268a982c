#include "commands/commands.h"
#include "commands/pending.h"

namespace vantelor {

void register_webcam_commands(CommandTable& t) {
  using K = CommandKind;
  add_pending<>(t, "append_webcam_chunk", K::AsyncPool);
  add_pending<std::string, std::string, std::uint64_t, std::optional<std::int64_t>>(
      t, "save_webcam_blob", K::AsyncPool, {"recordingId", "mimeType", "totalBytes", "webcamStartOffsetMs"});
}

}  // namespace vantelor
