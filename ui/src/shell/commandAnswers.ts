// What each command answers when it succeeds (a refusal rejects with a
// CommandError). The arguments are generated from the core (commandMap.generated.ts)
// and so are the records below that the core answers through its field tables
// (StartRecordingResult, RecordingEntry, MonitorInfo, ...); the other answers are JSON
// that the command bodies lay out by hand, so their shapes are kept here, each
// beside the name of the core function that writes it. commandMap.ts refuses a table that
// misses a command or names one the core does not have.
//
// `null`: the command answers nothing. `never`: it always refuses.
import type {
  AudioDevice, CaptureWindowInfo, DisplayInfo, FfmpegStatus, ImportedWallpaper, MonitorInfo, RecordingEntry,
  SilencePeriod, StartRecordingResult, StopRecordingResult, SystemFont, SystemInfo, TranscriptionResult,
  WhisperModelStatus, ZoomRegion,
} from './commandMap.generated';

export type { AudioDevice, ImportedWallpaper, SystemFont, WhisperModelStatus };

// updater/update_check.cpp: update_description_json.
export interface UpdateDescription {
  rid: number;
  currentVersion: string;
  version: string;
  date: string | null;
  body: string | null;
  rawJson: unknown;
}

// metadata/cursor_data.cpp: cursor_data_to_json_value, in capture pixels.
export interface CaptureCursorMetadata {
  video_width: number;
  video_height: number;
  capture_width: number;
  capture_height: number;
  capture_offset_x: number;
  capture_offset_y: number;
  editor_version?: string;
  capture_mode?: string;
}
export interface CursorSample {
  timestamp: number;
  x: number;
  y: number;
  button_pressed: boolean;
  cursor_type: string;
}
export interface CursorDataAnswer {
  metadata: CaptureCursorMetadata;
  snapshots: CursorSample[];
}

// metadata/keyboard_json.cpp: keyboard_data_to_json_value (a modifier is there only when held).
export interface KeyModifiers {
  shift?: boolean;
  ctrl?: boolean;
  alt?: boolean;
  meta?: boolean;
}
export interface KeyPress {
  t: number;
  key: string;
  type: 'down' | 'up' | string;
  modifiers?: KeyModifiers;
}
export interface KeyboardDataAnswer {
  events: KeyPress[];
}

// commands/shell_operations.cpp: the window queries.
export interface WindowPosition {
  x: number;
  y: number;
}
export interface WindowSize {
  width: number;
  height: number;
}

// commands/test_control.cpp: snapshot_json and the tray, for the test surface.
export interface TestWindow extends WindowPosition, WindowSize {
  label: string;
  url: string;
  title: string;
  visible: boolean;
  focused: boolean;
  minimized: boolean;
  maximized: boolean;
  resizable: boolean;
  decorations: boolean;
  transparent: boolean;
  always_on_top: boolean;
  skip_taskbar: boolean;
  overlay: boolean;
  capture_excluded: boolean;
  page_loads: number;
  native_window: number;
  scripts_run: number;
  min_size: WindowSize | null;
}
export interface TestTray {
  exists: boolean;
  shown_on_screen: boolean;
  missing_host: string | null;
  tooltip: string;
  menu: ({ separator: true } | { id: string; label: string })[];
  language: string | null;
}

// A path the command wrote (or found).
type Path = string;

export interface CommandAnswers {
  'analyze_cursor': ZoomRegion[];
  'analyze_silence': SilencePeriod[];
  'append_webcam_chunk': null;
  'apply_speed': Path;
  'apply_trimming': Path;
  'apply_zoom': Path;
  'auto_edit': Path;
  'cancel_chunk_export': null;
  'cancel_recording': null;
  'cancel_whisper_download': never;
  'check_ffmpeg': string;
  'check_font_available': boolean;
  'check_whisper_model_installed': boolean;
  'cleanup_gif_source': null;
  'close_area_selector': null;
  'close_monitor_picker': null;
  'close_window': null;
  'close_window_picker': null;
  'compress_video': Path;
  'convert_to_gif': Path;
  'delete_recording': null;
  'delete_whisper_model': null;
  'disable_app_nap_for_export': null;
  'download_whisper_model': Path;
  'duplicate_recording': string;
  'enable_app_nap_after_export': null;
  'ensure_ffmpeg_available': FfmpegStatus;
  'exit_app': null;
  'extract_audio': Path;
  'finalize_chunk_export': Path;
  'generate_thumbnail': Path;
  'get_all_displays': DisplayInfo[];
  'get_audio_devices': AudioDevice[];
  'get_audio_level': number;
  'get_capture_monitors': MonitorInfo[];
  'get_capture_windows': CaptureWindowInfo[];
  'get_device_identifier': string;
  'get_displays': [number, number, number][];
  'get_ffmpeg_info': FfmpegStatus;
  'get_file_size': number;
  'get_mouse_info': [number, number];
  'get_picker_still': Path | null;
  'get_recording_duration': number;
  'get_recording_info': RecordingEntry;
  'get_system_fonts': SystemFont[];
  'get_system_info': SystemInfo;
  'get_whisper_model_status': WhisperModelStatus;
  'get_whisper_models_status': WhisperModelStatus[];
  'get_windows_windows': CaptureWindowInfo[];
  'has_recording_audio': boolean;
  // A refusal's value is the ImportError object.
  'import_custom_wallpaper': ImportedWallpaper;
  'init_analytics': null;
  'init_chunk_export': string;
  'install_ffmpeg': Path;
  'is_recording_marked_failed': boolean;
  'list_recordings': RecordingEntry[];
  'load_cursor_data': CursorDataAnswer;
  'load_keyboard_data': KeyboardDataAnswer | null;
  // The saved document as it is on disk (the editor's loader checks it), or null.
  'load_project': unknown;
  'make_editor_window_visible': null;
  'make_library_window_visible': null;
  'make_settings_window_visible': null;
  'mux_audio': Path;
  'mux_audio_with_edits': Path;
  'open_area_selector': null;
  'open_file_with_default_app': null;
  'open_main_window_from_terms': null;
  'open_monitor_picker': null;
  'open_recording_control': null;
  'open_recording_folder': null;
  'open_window_picker': null;
  'pause_recording': never;
  'plugin:app|api_base': string;
  'plugin:app|crash_endpoint': string;
  'plugin:app|identifier': string;
  'plugin:app|morva_version': string;
  'plugin:app|name': string;
  'plugin:app|version': string;
  // One path, the list of them when several were asked for; null when cancelled.
  'plugin:dialog|open': Path | Path[] | null;
  'plugin:dialog|save': Path | null;
  'plugin:event|emit': null;
  'plugin:event|emit_to': null;
  'plugin:event|listen': null;
  'plugin:event|unlisten': null;
  'plugin:opener|open_path': null;
  'plugin:opener|open_url': null;
  'plugin:opener|reveal_item_in_dir': null;
  'plugin:process|restart': null;
  'plugin:updater|check': UpdateDescription | null;
  'plugin:updater|download_and_install': null;
  'plugin:window|close': null;
  'plugin:window|destroy': null;
  'plugin:window|get_all_windows': string[];
  'plugin:window|hide': null;
  'plugin:window|inner_position': WindowPosition;
  'plugin:window|inner_size': WindowSize;
  'plugin:window|internal_toggle_maximize': null;
  'plugin:window|is_always_on_top': boolean;
  'plugin:window|is_closable': boolean;
  'plugin:window|is_decorated': boolean;
  'plugin:window|is_enabled': boolean;
  'plugin:window|is_focused': boolean;
  'plugin:window|is_fullscreen': boolean;
  'plugin:window|is_maximizable': boolean;
  'plugin:window|is_maximized': boolean;
  'plugin:window|is_minimizable': boolean;
  'plugin:window|is_minimized': boolean;
  'plugin:window|is_resizable': boolean;
  'plugin:window|is_visible': boolean;
  'plugin:window|maximize': null;
  'plugin:window|minimize': null;
  'plugin:window|outer_position': WindowPosition;
  'plugin:window|outer_size': WindowSize;
  'plugin:window|scale_factor': number;
  'plugin:window|set_focus': null;
  'plugin:window|set_title': null;
  'plugin:window|show': null;
  'plugin:window|start_dragging': null;
  'plugin:window|title': string;
  'plugin:window|toggle_maximize': null;
  'plugin:window|unminimize': null;
  // The file's bytes, as a raw body.
  'read_file_bytes': ArrayBuffer;
  'read_file_string': string;
  'read_text_file': string;
  'rename_file': null;
  // The capture's new id.
  'rename_recording': string;
  'reset_project': null;
  'resize_recording_control_for_error': null;
  'resume_recording': never;
  'reveal_file_in_folder': null;
  'save_project': null;
  'save_terms_agreement': null;
  'save_webcam_blob': Path;
  'set_analytics_client_id': null;
  'set_analytics_user_id': null;
  'set_analytics_user_properties': null;
  'set_audio_input': null;
  'set_window_capture_exclusion': null;
  'show_editor_window': null;
  'show_library_window': null;
  'show_main_window': null;
  'show_settings_window': null;
  'split_video': Path[];
  'start_audio_preview': null;
  'start_recording': StartRecordingResult;
  'stop_audio_preview': null;
  'stop_recording': StopRecordingResult;
  'test:answer_dialog': null;
  'test:close_request': null;
  // Whatever the page's expression gives, as JSON.
  'test:evaluate': unknown;
  'test:gpu_features': unknown;
  'test:opened': string[];
  'test:page_loaded': null;
  'test:tray': TestTray;
  'test:tray_click': null;
  'test:tray_double_click': null;
  'test:windows': TestWindow[];
  'toggle_recording_control_blur': null;
  'track_analytics_event': null;
  'transcribe_audio': TranscriptionResult;
  'trim_video': Path;
  'update_sentry_user_context': null;
  'validate_window_hwnd': boolean;
  'write_encoded_chunk': null;
  // How many chunks were written.
  'write_encoded_chunks_batch': number;
  'write_file': null;
  'write_file_chunk': null;
  'write_text_file': null;
}
