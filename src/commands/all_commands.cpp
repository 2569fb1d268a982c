#include "commands/commands.h"

namespace vantelor {

CommandTable build_command_table() {
  CommandTable table;
  register_window_commands(table);
  register_terms_commands(table);
  register_analytics_commands(table);
  register_system_commands(table);
  register_file_commands(table);
  register_font_commands(table);
  register_wallpaper_commands(table);
  register_ffmpeg_commands(table);
  register_audio_commands(table);
  register_audio_probe_commands(table);
  register_capture_commands(table);
  register_picker_commands(table);
  register_recording_commands(table);
  register_recording_control_commands(table);
  register_webcam_commands(table);
  register_project_commands(table);
  register_library_commands(table);
  register_editor_commands(table);
  register_edit_commands(table);
  register_frame_export_commands(table);
  register_whisper_commands(table);
  return table;
}

}  // namespace vantelor
