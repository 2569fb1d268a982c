#include "app/app.h"
#include "base/logger.h"
#include "captions/model_download.h"
#include "captions/transcribe_audio.h"
#include "captions/whisper_models.h"
#include "commands/answer_records.h"
#include "commands/commands.h"

namespace vantelor {

namespace {

CommandAnswer model_status_answer(CommandCall& call) {
  const auto name = call.arg<std::string>("model");
  const auto model = parse_model_type(name);
  if (!model) return CommandAnswer::error(invalid_model_text(name));
  return CommandAnswer::ok(to_json_value(model_status(*model, caption_settings())));
}

CommandAnswer models_status_answer(CommandCall&) {
  VANTELOR_LOG_TARGET(LogLevel::Debug, kWhisperLogTarget, "Getting whisper models status");
  const CaptionSettings settings = caption_settings();
  Json list = Json::array();
  list.push_back(to_json_value(model_status(WhisperModel::Small, settings)));
  list.push_back(to_json_value(model_status(WhisperModel::Medium, settings)));
  return CommandAnswer::ok(std::move(list));
}

CommandAnswer installed_answer(CommandCall& call) {
  const auto name = call.arg<std::string>("model");
  const auto model = parse_model_type(name);
  if (!model) {
    VANTELOR_LOG_TARGET(LogLevel::Warn, kWhisperLogTarget, "{}", invalid_model_text(name));
    return CommandAnswer::ok(false);
  }
  return CommandAnswer::ok(is_model_installed(*model, caption_settings()));
}

CommandAnswer delete_answer(CommandCall& call) {
  const auto name = call.arg<std::string>("model");
  const auto model = parse_model_type(name);
  if (!model) return CommandAnswer::error(invalid_model_text(name));
  VANTELOR_LOG_TARGET(LogLevel::Info, kWhisperLogTarget, "Deleting Whisper model: {}", variant_name(*model));
  if (auto deleted = delete_model_file(*model); !deleted) return CommandAnswer::error(deleted.error());
  return CommandAnswer::ok(nullptr);
}

// Downloads stop on their own when their windows close; callers may rely on this
// command's refusal, so it stays.
CommandAnswer cancel_answer(CommandCall&) {
  VANTELOR_LOG_TARGET(LogLevel::Warn, kWhisperLogTarget, "cancel_whisper_download is not implemented yet");
  return CommandAnswer::error("Download cancellation is not implemented yet");
}

}  // namespace

void register_whisper_commands(CommandTable& t) {
  using K = CommandKind;
  t.add("transcribe_audio", K::AsyncPool, {argument<std::string>("audioPath"), argument<std::string>("model")},
        [](CommandCall& call) {
          return CommandAnswer::from(
              transcribe_audio(call.app().events, call.arg<std::string>("audioPath"), call.arg<std::string>("model")));
        });
  t.add("download_whisper_model", K::AsyncPool, {argument<std::string>("model")}, [](CommandCall& call) {
    return CommandAnswer::from(download_whisper_model(call.app().events, call.arg<std::string>("model"), call.window_label()));
  });
  t.add("cancel_whisper_download", K::Sync, cancel_answer);
  t.add("check_whisper_model_installed", K::Sync, {argument<std::string>("model")}, installed_answer);
  t.add("get_whisper_model_status", K::Sync, {argument<std::string>("model")}, model_status_answer);
  t.add("get_whisper_models_status", K::Sync, models_status_answer);
  t.add("delete_whisper_model", K::Sync, {argument<std::string>("model")}, delete_answer);
}

}  // namespace vantelor
