// Caption times are times of the source recording; the editor's kept ranges say
// where each piece of the source lands on the edited timeline. A caption that
// starts or ends in a cut-away part is left out whole, and one that runs from one
// kept range into the next is cut at the end of the range where it starts.
//
//   mapSourceTime, mapCaptionRange, captionsToTextSegments, mergeTextSegments,
//   countCaptionMapping, toCaptionRows, fromCaptionRows, formatCaptionTime
import { generateSegmentId } from '../timeline/timeMapping';
import type { AnswerOf } from '../../shell/commandMap';
import { defaultTextStyle, defaultTextTransition, type TextStyle, type TimelineTextSegment } from '../timeline/types';

export type TranscriptionResult = AnswerOf<'transcribe_audio'>;
export type TranscriptionSegment = TranscriptionResult['segments'][number];

// What the mapping needs of a kept range of the document's main video lane.
export interface KeptRange {
  id: string;
  sourceStart: number;
  sourceEnd: number;
  startTime: number;
  endTime: number;
}

export interface CaptionRow {
  index: number;
  startMs: number;
  endMs: number;
  text: string;
  willBeExcluded: boolean;
}

export interface CaptionCounts {
  total: number;
  mapped: number;
  excluded: number;
}

export type ApplyMode = 'replace' | 'add';

// Captions sit smaller and rounder than a title.
export const captionTextStyle: Readonly<TextStyle> = Object.freeze({
  ...defaultTextStyle,
  fontSize: 24,
  fontWeight: 'normal',
  color: '#FFFFFF',
  backgroundColor: 'rgba(0, 0, 0, 0.7)',
  padding: 12,
  borderRadius: 6,
  textAlign: 'center',
});

export function mapSourceTime(t: number, ranges: readonly KeptRange[]): { timelineTime: number; segment: KeptRange } | null {
  for (const segment of ranges) {
    if (segment.sourceStart <= t && t < segment.sourceEnd) {
      const r = (t - segment.sourceStart) / (segment.sourceEnd - segment.sourceStart);
      return { timelineTime: segment.startTime + (segment.endTime - segment.startTime) * r, segment };
    }
  }
  return null;
}

export function mapCaptionRange(
  start: number,
  end: number,
  ranges: readonly KeptRange[],
): { startTime: number; endTime: number } | null {
  const a = mapSourceTime(start, ranges);
  // The end is looked up just inside, so a caption ending on a range's edge stays in it.
  const b = mapSourceTime(end - 0.001, ranges);
  if (!a || !b) return null;
  if (a.segment.id !== b.segment.id) return { startTime: a.timelineTime, endTime: a.segment.endTime };
  return { startTime: a.timelineTime, endTime: b.timelineTime + 0.001 };
}

const rangeOf = (c: TranscriptionSegment, ranges: readonly KeptRange[]) => mapCaptionRange(c.start_ms / 1000, c.end_ms / 1000, ranges);

export function captionsToTextSegments(
  result: TranscriptionResult,
  ranges: readonly KeptRange[],
  style?: TextStyle,
  position = 'bottom-center',
): { segments: TimelineTextSegment[]; excludedCount: number; mappedCount: number } {
  const segments: TimelineTextSegment[] = [];
  let excludedCount = 0;
  for (const caption of result.segments) {
    const range = rangeOf(caption, ranges);
    if (!range) {
      excludedCount += 1;
      continue;
    }
    segments.push({
      id: generateSegmentId(),
      startTime: range.startTime,
      endTime: range.endTime,
      enabled: true,
      content: caption.text.trim(),
      position,
      style: { ...captionTextStyle, ...(style ?? {}) },
      transition: { ...defaultTextTransition },
      selected: false,
    });
  }
  return { segments, excludedCount, mappedCount: segments.length };
}

export function mergeTextSegments(
  existing: readonly TimelineTextSegment[],
  added: readonly TimelineTextSegment[],
  mode: ApplyMode,
): TimelineTextSegment[] {
  if (mode === 'replace') return [...added];
  // Array.prototype.sort is stable: equal starts keep existing before new.
  return [...existing, ...added].sort((a, b) => a.startTime - b.startTime);
}

export function countCaptionMapping(result: TranscriptionResult, ranges: readonly KeptRange[]): CaptionCounts {
  let mapped = 0;
  for (const caption of result.segments) if (rangeOf(caption, ranges)) mapped += 1;
  return { total: result.segments.length, mapped, excluded: result.segments.length - mapped };
}

export function toCaptionRows(result: TranscriptionResult, ranges: readonly KeptRange[]): CaptionRow[] {
  return result.segments.map((c) => ({
    index: c.index,
    startMs: c.start_ms,
    endMs: c.end_ms,
    text: c.text,
    willBeExcluded: rangeOf(c, ranges) === null,
  }));
}

export function fromCaptionRows(rows: readonly CaptionRow[]): TranscriptionResult {
  return { segments: rows.map((r) => ({ index: r.index, start_ms: r.startMs, end_ms: r.endMs, text: r.text })) };
}

// The rows' flags against new kept ranges; the same array when nothing changed.
export function refreshExclusion(rows: readonly CaptionRow[], ranges: readonly KeptRange[]): { rows: readonly CaptionRow[]; counts: CaptionCounts } {
  const result = fromCaptionRows(rows);
  const counts = countCaptionMapping(result, ranges);
  const flags = toCaptionRows(result, ranges).map((r) => r.willBeExcluded);
  const changed = flags.some((f, i) => f !== rows[i]!.willBeExcluded);
  return { rows: changed ? rows.map((r, i) => ({ ...r, willBeExcluded: flags[i]! })) : rows, counts };
}

const pad2 = (n: number) => String(n).padStart(2, '0');

export function formatCaptionTime(ms: number): string {
  const seconds = Math.floor(ms / 1000);
  return `${pad2(Math.floor(seconds / 60))}:${pad2(seconds % 60)}`;
}
