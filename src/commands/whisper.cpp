#include "commands/commands.h"
#include "commands/pending.h"

namespace vantelor {

void register_whisper_commands(CommandTable& t) {
  using K = CommandKind;
  add_pending<std::string, std::string>(t, "transcribe_audio", K::AsyncPool, {"audioPath", "model"});
  add_pending<std::string>(t, "download_whisper_model", K::Async, {"model"});
  add_pending<>(t, "cancel_whisper_download", K::Sync);
  add_pending<std::string>(t, "check_whisper_model_installed", K::Sync, {"model"});
  add_pending<std::string>(t, "get_whisper_model_status", K::Sync, {"model"});
  add_pending<>(t, "get_whisper_models_status", K::Sync);
  add_pending<std::string>(t, "delete_whisper_model", K::Sync, {"model"});
}

}  // namespace vantelor
