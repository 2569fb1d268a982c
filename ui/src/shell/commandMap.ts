// The commands a page may invoke and the events it may hear, by name. Command
// names and arguments come from the core (commandMap.generated.ts), answers from
// commandAnswers.ts: a misspelt name, an argument of the wrong type or a wrong use
// of an answer fails the type check.
import type { CommandAnswers } from './commandAnswers';
import type { CommandArgs } from './commandMap.generated';

export type { CommandAnswers, CommandArgs };
export type { RawBody } from './commandMap.generated';
export type CommandName = keyof CommandArgs;
export type ArgsOf<C extends CommandName> = CommandArgs[C];
export type AnswerOf<C extends CommandName> = CommandAnswers[C];

// Every command has an answer and every answer a command: the odd one out is
// named in the type error here.
type Unpaired = Exclude<CommandName, keyof CommandAnswers> | Exclude<keyof CommandAnswers, CommandName>;
const everyCommandAnswered: [Unpaired] extends [never] ? true : Unpaired = true;
void everyCommandAnswered;

export interface AudioLevelPayload {
  source: 'mic' | 'system';
  levels: (number | null)[];
  rms: number | null;
}

// ffmpeg/ffmpeg_job.cpp: to_json_value(ExportProgress); a float that is not finite is null.
export interface ExportProgressPayload {
  currentFrame: number;
  totalFrames: number;
  percentage: number | null;
  stage: string;
  fps: number | null;
  sessionId: string | null;
}

export interface ShellEventPayloads {
  'audio-level': AudioLevelPayload;
  'audio-preview-level': AudioLevelPayload;
  'saving-progress': { phase: string; progress: number; overall_progress: number };
  'encoder-lag': { recordingId: string; behind: boolean };
  'picker-params-update': unknown;
  'area-selection-started': { displayId?: number };
  'whisper-download-progress': { percent: number };
  'whisper-download-complete': string;
  'whisper-download-error': string;
  'whisper-transcribe-progress': { progress: number };
  'gif-progress': ExportProgressPayload;
  'export-progress': ExportProgressPayload;
  'compress-progress': ExportProgressPayload;
  'ffmpeg-download-progress': { downloaded: number; total: number; percent: number };
  'ffmpeg-download-complete': string;
  'change-settings-tab': string;
  'close-requested': { label: string };
  'language-changed': { language: string } | string;
  'channel-message': { id: number; index: number; message: unknown };
}
export type ShellEventName = keyof ShellEventPayloads;
