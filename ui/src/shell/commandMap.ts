// The commands a page may invoke and the events it may hear, by name. Command
// arguments come from the core's table (commandMap.generated.ts); a misspelt
// name or an argument of the wrong type fails the type check.
import type { CommandArgs } from './commandMap.generated';

export type { CommandArgs };
export type CommandName = keyof CommandArgs;
// Raw byte bodies (the chunk writers) travel as application/octet-stream.
export type RawBody = Uint8Array | ArrayBuffer;
export type ArgsOf<C extends CommandName> = CommandArgs[C] | RawBody;

export interface AudioLevelPayload {
  source: 'mic' | 'system';
  levels: (number | null)[];
  rms: number | null;
}

export interface ShellEventPayloads {
  'audio-level': AudioLevelPayload;
  'audio-preview-level': AudioLevelPayload;
  'saving-progress': { phase: string; progress: number; overall_progress: number };
  'picker-params-update': unknown;
  'area-selection-started': { displayId?: number };
  'whisper-download-progress': { percent: number };
  'whisper-download-complete': string;
  'whisper-download-error': string;
  'whisper-transcribe-progress': { progress: number };
  'gif-progress': { stage: string; progress: number; currentFrame?: number; totalFrames?: number };
  'export-progress': unknown;
  'compress-progress': unknown;
  'ffmpeg-download-progress': { downloaded: number; total: number; percent: number };
  'ffmpeg-download-complete': string;
  'change-settings-tab': string;
  'close-requested': { label: string };
  'language-changed': { language: string } | string;
  'channel-message': { id: number; index: number; message: unknown };
}
export type ShellEventName = keyof ShellEventPayloads;
