// How the library shows a capture: its display name, size, duration and date.

import type { AnswerOf } from '../shell/commandMap';

export type RecordingEntry = AnswerOf<'list_recordings'>[number];

// Capture folders are named "<date>_<hh>-<mm>-<ss>,_<label>[_(<n>)]"; the label is
// matched lazily so a trailing "_(n)" is always the number.
const CAPTURE_ID = /^(\d{4}-\d{2}-\d{2})_(\d{2})-(\d{2})-(\d{2}),_(.+?)(?:_\((\d+)\))?$/;

export function recordingDisplayName(id: string): string {
  const match = CAPTURE_ID.exec(id);
  if (!match) return id.replace(/_/g, ' ');
  const [, date, hours, minutes, seconds, label, number] = match;
  const name = `${date} ${hours}:${minutes}:${seconds}, ${(label ?? '').replace(/_/g, ' ')}`;
  return number === undefined ? name : `${name} (${number})`;
}

export function formatFileSize(bytes: number): string {
  const KB = 1024;
  if (bytes < KB) return `${bytes} B`;
  if (bytes < KB * KB) return `${(bytes / KB).toFixed(1)} KB`;
  if (bytes < KB * KB * KB) return `${(bytes / (KB * KB)).toFixed(1)} MB`;
  return `${(bytes / (KB * KB * KB)).toFixed(1)} GB`;
}

// Minutes are not capped at 59: an hour-long capture reads 62:05.
export function formatDuration(seconds: number): string {
  if (!seconds) return '--:--';
  const whole = Math.floor(seconds);
  const minutes = Math.floor(whole / 60);
  return `${minutes}:${String(whole % 60).padStart(2, '0')}`;
}

export function formatRecordingDate(createdAt: number, language: string): string {
  return new Date(createdAt * 1000).toLocaleString(language, {
    month: 'short',
    day: 'numeric',
    hour: '2-digit',
    minute: '2-digit',
  });
}
