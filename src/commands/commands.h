#pragma once
// commands/: the command surface — one file of bodies per feature, the argument
// decoder and the dispatcher that runs them.
// Each feature registers its commands from one function; register_all_commands
// fills the dispatcher's table at start-up.
#include "commands/command.h"

namespace vantelor {

void register_window_commands(CommandTable& table);
void register_terms_commands(CommandTable& table);
void register_analytics_commands(CommandTable& table);
void register_system_commands(CommandTable& table);
void register_file_commands(CommandTable& table);
void register_font_commands(CommandTable& table);
void register_wallpaper_commands(CommandTable& table);
void register_ffmpeg_commands(CommandTable& table);
void register_audio_commands(CommandTable& table);
void register_audio_probe_commands(CommandTable& table);
void register_capture_commands(CommandTable& table);
void register_picker_commands(CommandTable& table);
void register_recording_commands(CommandTable& table);
void register_recording_control_commands(CommandTable& table);
void register_webcam_commands(CommandTable& table);
void register_project_commands(CommandTable& table);
void register_library_commands(CommandTable& table);
void register_editor_commands(CommandTable& table);
void register_edit_commands(CommandTable& table);
void register_frame_export_commands(CommandTable& table);
void register_whisper_commands(CommandTable& table);

CommandTable build_command_table();

}  // namespace vantelor
