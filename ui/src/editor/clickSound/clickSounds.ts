// The packaged click sounds and when the preview plays one: at the start of
// each press that the playhead has just passed (within 0.2 s), once, judged on
// the raw samples in source time.
//
//   CLICK_SOUNDS, ClickSoundId, clickSoundById, detectPressStart, playheadSourceTime
import { findSegmentByTimelineTime, sourceTimeAt } from '../timeline/timeMapping';
import type { VideoSegment } from '../timeline/types';

export interface ClickSound {
  id: string;
  nameKey: string;
  name: string;
  file: string;
  url: string;
}

export const CLICK_SOUNDS: readonly ClickSound[] = [
  { id: 'click_01', nameKey: 'editor.cursor.clickSound.preset01', name: 'Click 1', file: 'click_01.mp3', url: '/assets/click_01.mp3' },
  { id: 'click_02', nameKey: 'editor.cursor.clickSound.preset02', name: 'Click 2', file: 'click_02.mp3', url: '/assets/click_02.mp3' },
];

export type ClickSoundId = 'click_01' | 'click_02';

export const CLICK_SOUND_NONE = { id: 'none', nameKey: 'editor.cursor.clickSound.none', name: 'None' } as const;

export function clickSoundById(id: string | null | undefined): ClickSound | undefined {
  return CLICK_SOUNDS.find((s) => s.id === id);
}

// A press that started longer ago than this is not played late.
const LATE_LIMIT = 0.2;
const LOOK_BACK = 5;

function runStart(samples: readonly { timestamp: number; button_pressed: boolean }[], k: number): number {
  let i = k;
  while (i > 0 && samples[i - 1]!.button_pressed) i--;
  return samples[i]!.timestamp;
}

// The press start to play at source time v, given the last one played; null for none.
export function detectPressStart(
  samples: readonly { timestamp: number; button_pressed: boolean }[],
  v: number,
  lastPlayed: number,
): number | null {
  if (samples.length === 0 || !Number.isFinite(v)) return null;
  let lo = 0;
  let hi = samples.length - 1;
  if (samples[hi]!.timestamp >= v) {
    while (lo < hi) {
      const mid = (lo + hi) >> 1;
      if (samples[mid]!.timestamp >= v) hi = mid;
      else lo = mid + 1;
    }
  } else {
    lo = hi;
  }
  const x = lo;
  if (samples[x]!.button_pressed) {
    const p = runStart(samples, x);
    return p > lastPlayed && p <= v && v - p < LATE_LIMIT ? p : null;
  }
  for (let k = x - 1; k >= Math.max(0, x - LOOK_BACK); k--) {
    if (!samples[k]!.button_pressed) continue;
    const p = runStart(samples, k);
    return p > lastPlayed && v - p < LATE_LIMIT ? p : null;
  }
  return null;
}

// The source time under the playhead; the timeline time itself in a gap.
export function playheadSourceTime(sortedByTimeline: readonly VideoSegment[], t: number): number {
  const segment = findSegmentByTimelineTime(sortedByTimeline, t);
  return segment ? sourceTimeAt(segment, t) : t;
}
