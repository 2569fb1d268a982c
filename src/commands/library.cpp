// The recordings library: listing, one capture's info and duration, rename,
// delete, open and reveal, and the plain FFmpeg thumbnail. The work lives in
// src/library/; FFmpeg runs on the blocking pool, never on the event loop.
#include "app/app.h"
#include "app/app_state.h"
#include "app/runtime.h"
#include "base/utf8.h"
#include "platform/platform.h"
#include "commands/answer_records.h"
#include "commands/commands.h"
#include "commands/file_access.h"
#include "files/path_check.h"
#include "config/recording_id.h"
#include "session/capture_folder.h"
#include "ffmpeg/ffmpeg_path.h"
#include "library/active_capture.h"
#include "library/ffmpeg_duration.h"
#include "platform/shell/opener.h"
#include "library/folder_operations.h"
#include "library/library_thumbnail.h"
#include "library/open_requests.h"
#include "library/recording_list.h"
#include "process/tool_process.h"
#include "session/thumbnail.h"

namespace vantelor {

namespace {

namespace fs = std::filesystem;


Outcome<double> duration_on_blocking_pool(App& app, const std::filesystem::path& video) {
  return app.runtime.run_blocking([video] { return read_ffmpeg_duration(video, find_ffmpeg_path().string()); });
}

CommandAnswer list_recordings_command(CommandCall& call) {
  App& app = call.app();
  return CommandAnswer::from(list_recordings(app.state.recordings_root, active_capture_id(app.state)));
}

CommandAnswer get_recording_info_command(CommandCall& call) {
  const auto id = call.arg<std::string>("recordingId");
  if (auto valid = validate_recording_id(id); !valid) return CommandAnswer::error(valid.error());
  App& app = call.app();
  auto info = get_recording_info(app.state.recordings_root, id, active_capture_id(app.state),
                                 [&app](const std::filesystem::path& video) { return duration_on_blocking_pool(app, video); });
  return CommandAnswer::from(info);
}

CommandAnswer get_recording_duration_command(CommandCall& call) {
  const auto id = call.arg<std::string>("recordingId");
  if (auto valid = validate_recording_id(id); !valid) return CommandAnswer::error(valid.error());
  auto held = CaptureFolder::open(call.app().state.recordings_root, id);
  if (!held) return CommandAnswer::error(held.error());
  const auto video = held->regular_file("recording.mp4");
  if (!video) return CommandAnswer::error(video.error());
  auto duration = duration_on_blocking_pool(call.app(), *video);
  return CommandAnswer::from(duration);
}

CommandAnswer rename_recording_command(CommandCall& call) {
  const auto id = call.arg<std::string>("recordingId");
  const auto new_name = call.arg<std::string>("newName");
  auto renamed = rename_recording(call.app().state, id, new_name, validate_recording_id);
  return CommandAnswer::from(renamed);
}

CommandAnswer delete_recording_command(CommandCall& call) {
  const auto id = call.arg<std::string>("recordingId");
  return CommandAnswer::from(delete_recording(call.app().state, id, validate_recording_id));
}

CommandAnswer open_recording_folder_command(CommandCall& call) {
  const auto id = call.arg<std::string>("recordingId");
  auto opener = make_file_opener(call.app().platform.opener_record_file);
  return CommandAnswer::from(open_recording_folder(call.app().state.recordings_root, id, *opener, validate_recording_id));
}

CommandAnswer reveal_file_in_folder_command(CommandCall& call) {
  const auto path = call.arg<std::string>("path");
  auto opener = make_file_opener(call.app().platform.opener_record_file);
  const FileAccess access = file_access(call.app());
  const PathAllowance allowed = [access](const fs::path& canonical) { return in_recordings_or_granted(canonical, access); };
  return CommandAnswer::from(reveal_file_in_folder(path, allowed, *opener));
}

CommandAnswer open_file_with_default_app_command(CommandCall& call) {
  const auto path = call.arg<std::string>("path");
  auto opener = make_file_opener(call.app().platform.opener_record_file);
  return CommandAnswer::from(open_file_with_default_app(path, file_access(call.app()).is_granted, *opener,
                                                        call.app().state.recordings_root));
}

CommandAnswer generate_thumbnail_command(CommandCall& call) {
  const auto id = call.arg<std::string>("recordingId");
  auto job = prepare_thumbnail(call.app().state.recordings_root, id, validate_recording_id);
  if (!job) return CommandAnswer::error(job.error());
  if (job->existing) return CommandAnswer::ok(*job->existing);
  auto made = call.app().runtime.run_blocking([job = *job]() -> Outcome<std::string> {
    auto grabbed = grab_thumbnail_frame(job.video, job.thumbnail, find_ffmpeg_path().string());
    if (!grabbed) return grabbed;
    if (auto here = job.folder->still_in_place(); !here) return fail(here.error());
    return utf8_lossy(job.folder->shown_path(*grabbed).string());
  });
  return CommandAnswer::from(made);
}

}  // namespace

void register_library_commands(CommandTable& t) {
  using K = CommandKind;
  t.add("list_recordings", K::Sync, list_recordings_command);
  t.add("get_recording_info", K::Async, {argument<std::string>("recordingId")}, get_recording_info_command);
  t.add("get_recording_duration", K::Async, {argument<std::string>("recordingId")}, get_recording_duration_command);
  t.add("rename_recording", K::Sync, {argument<std::string>("recordingId"), argument<std::string>("newName")},
        rename_recording_command);
  t.add("delete_recording", K::Sync, {argument<std::string>("recordingId")}, delete_recording_command);
  // The file manager's D-Bus call and the opener's first seconds are waited for:
  // off the event loop.
  t.add("open_recording_folder", K::Async, {argument<std::string>("recordingId")}, open_recording_folder_command);
  t.add("reveal_file_in_folder", K::Async, {argument<std::string>("path")}, reveal_file_in_folder_command);
  t.add("open_file_with_default_app", K::Sync, {argument<std::string>("path")}, open_file_with_default_app_command);
  t.add("generate_thumbnail", K::Async, {argument<std::string>("recordingId")}, generate_thumbnail_command);
}

}  // namespace vantelor
