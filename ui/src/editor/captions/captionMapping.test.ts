import { describe, expect, it } from 'vitest';
import {
  captionTextStyle,
  captionsToTextSegments,
  countCaptionMapping,
  formatCaptionTime,
  fromCaptionRows,
  mapCaptionRange,
  mergeTextSegments,
  refreshExclusion,
  toCaptionRows,
  type KeptRange,
  type TranscriptionResult,
} from './captionMapping';
import type { TimelineTextSegment } from '../timeline/types';

const range = (id: string, sourceStart: number, sourceEnd: number, startTime: number, endTime: number): KeptRange => ({
  id,
  sourceStart,
  sourceEnd,
  startTime,
  endTime,
});
// Source 10–20 s cut away.
const cut = [range('a', 0, 10, 0, 10), range('b', 20, 30, 10, 20)];
const result = (...spans: [number, number, string?][]): TranscriptionResult => ({
  segments: spans.map(([s, e, text], index) => ({ index, start_ms: s, end_ms: e, text: text ?? `c${index}` })),
});
const overlay = (id: string, startTime: number): TimelineTextSegment => ({ id, startTime, endTime: startTime + 1, enabled: true, content: id });

describe('mapCaptionRange', () => {
  it.each([
    ['inside a kept range', 2000, 4000, cut, { startTime: 2, endTime: 4 }],
    ['from one range into the next: cut at the first range end', 8000, 22000, cut, { startTime: 8, endTime: 10 }],
    ['inside the cut', 12000, 15000, cut, null],
    ['starting in the cut, though mostly kept', 19500, 21000, cut, null],
    ['ending exactly on a range end', 8000, 10000, cut, { startTime: 8, endTime: 10 }],
    ['at double speed', 2000, 4000, [range('x', 0, 10, 0, 5)], { startTime: 1, endTime: 2.0005 }],
  ])('%s', (_name, s, e, ranges, want) => {
    const got = mapCaptionRange(s / 1000, e / 1000, ranges);
    if (want === null) return expect(got).toBeNull();
    expect(got!.startTime).toBeCloseTo(want.startTime, 9);
    expect(got!.endTime).toBeCloseTo(want.endTime, 9);
  });
});

describe('captions to text overlays', () => {
  it('makes overlays only of the kept captions, trimmed and in caption style', () => {
    const out = captionsToTextSegments(result([2000, 4000, '  hi  '], [12000, 15000], [8000, 22000, '']), cut);
    expect(out.mappedCount).toBe(2);
    expect(out.excludedCount).toBe(1);
    const [first, second] = out.segments;
    expect(first).toMatchObject({ startTime: 2, content: 'hi', enabled: true, position: 'bottom-center', selected: false });
    expect(first!.endTime).toBeCloseTo(4, 9);
    expect(first!.style).toEqual(captionTextStyle);
    expect(first!.style).not.toBe(captionTextStyle);
    expect(first!.transition).toEqual({ in: 'fade', out: 'fade', duration: 0.3 });
    expect(second!.content).toBe('');
    expect(first!.id).not.toBe(second!.id);
    expect(captionTextStyle).toMatchObject({ fontSize: 24, borderRadius: 6, padding: 12, color: '#FFFFFF' });
  });

  it('counts as the overlays do', () => {
    expect(countCaptionMapping(result([2000, 4000], [12000, 15000], [19500, 21000]), cut)).toEqual({ total: 3, mapped: 1, excluded: 2 });
  });

  it('merges: add keeps existing first on equal starts, replace drops every text overlay', () => {
    const existing = [overlay('e1', 1), overlay('e5', 5)];
    const added = [overlay('n3', 3), overlay('n5', 5)];
    expect(mergeTextSegments(existing, added, 'add').map((o) => o.id)).toEqual(['e1', 'n3', 'e5', 'n5']);
    expect(mergeTextSegments(existing, added, 'replace').map((o) => o.id)).toEqual(['n3', 'n5']);
  });
});

describe('caption rows', () => {
  it('round-trip and follow the cuts', () => {
    const rows = toCaptionRows(result([2000, 4000], [12000, 15000]), cut);
    expect(rows.map((r) => r.willBeExcluded)).toEqual([false, true]);
    expect(fromCaptionRows(rows)).toEqual(result([2000, 4000], [12000, 15000]));
    const same = refreshExclusion(rows, cut);
    expect(same.rows).toBe(rows);
    // The cut restored: every row is kept again, texts untouched.
    const edited = rows.map((r, i) => (i === 1 ? { ...r, text: 'edited' } : r));
    const whole = refreshExclusion(edited, [range('w', 0, 30, 0, 30)]);
    expect(whole.rows.map((r) => [r.willBeExcluded, r.text])).toEqual([
      [false, 'c0'],
      [false, 'edited'],
    ]);
    expect(whole.counts).toEqual({ total: 2, mapped: 2, excluded: 0 });
  });
});

describe('formatCaptionTime', () => {
  it.each([
    [0, '00:00'],
    [59_999, '00:59'],
    [65_000, '01:05'],
    [3_725_000, '62:05'],
    [6_000_000, '100:00'],
  ])('%d ms reads %s', (ms, text) => expect(formatCaptionTime(ms)).toBe(text));
});
