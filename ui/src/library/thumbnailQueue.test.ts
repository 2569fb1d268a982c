import { describe, expect, it } from 'vitest';
import type { RecordingEntry } from './libraryFormat';
import { capturesNeedingThumbnail, runPool } from './thumbnailQueue';

const entry = (id: string, over: Partial<RecordingEntry> = {}): RecordingEntry => ({
  id,
  file_path: `/r/${id}/recording.mp4`,
  file_size: 1,
  duration: 0,
  created_at: 0,
  thumbnail_path: null,
  status: 'ready',
  error_message: null,
  ...over,
});

describe('capturesNeedingThumbnail', () => {
  it('leaves out failed captures, ones with a thumbnail and ones already tried', () => {
    const list = [
      entry('a'),
      entry('b', { status: 'failed' }),
      entry('c', { thumbnail_path: '/r/c/thumbnail.jpg' }),
      entry('d'),
    ];
    expect(capturesNeedingThumbnail(list, new Set(['d'])).map((r) => r.id)).toEqual(['a']);
  });
});

describe('runPool', () => {
  it('keeps at most the limit in flight, runs every item and survives a failing job', async () => {
    let inFlight = 0;
    let peak = 0;
    const done: number[] = [];
    await runPool([1, 2, 3, 4, 5, 6, 7], 3, async (n) => {
      inFlight++;
      peak = Math.max(peak, inFlight);
      await new Promise((r) => setTimeout(r, 5 + (n % 3)));
      inFlight--;
      if (n === 4) throw new Error('broken video');
      done.push(n);
    });
    expect(peak).toBe(3);
    expect(done.sort()).toEqual([1, 2, 3, 5, 6, 7]);
  });
});
