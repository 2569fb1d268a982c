import { describe, expect, it } from 'vitest';
import type { TimelineTextSegment } from '../timeline/types';
import { colorInputValue, copyStyleFromPrevious, mergeTextChange } from './textSettings';

const seg = (id: string, extra: Partial<TimelineTextSegment> = {}): TimelineTextSegment => ({
  id, startTime: 0, endTime: 1, enabled: true, content: id, ...extra,
});

describe('text edits', () => {
  it('merges style and transition changes into each selected segment', () => {
    const a = seg('a', { style: { fontSize: 40, color: '#ff0000' }, transition: { in: 'scale', out: 'none', duration: 0.5 } });
    const b = seg('b');
    const out = mergeTextChange([a, b], ['a', 'b'], { style: { fontSize: 60 }, transition: { duration: 0.8 } });
    expect(out[0]!.style).toEqual({ fontSize: 60, color: '#ff0000' });
    expect(out[0]!.transition).toEqual({ in: 'scale', out: 'none', duration: 0.8 });
    expect(out[1]!.style).toEqual({ fontSize: 60 });
    expect(out[1]!.transition).toEqual({ in: 'fade', out: 'fade', duration: 0.8 });
  });

  it('copies position, style and transition from the segment before, as copies', () => {
    const first = seg('a', { position: 'top-left', style: { fontSize: 30, padding: 2 }, transition: { in: 'none', out: 'scale' } });
    const second = seg('b', { position: 'center', style: { fontSize: 90 }, content: 'keep' });
    const out = copyStyleFromPrevious([first, second], 'b');
    expect(out[1]).toMatchObject({ position: 'top-left', style: { fontSize: 30, padding: 2 }, transition: { in: 'none', out: 'scale' }, content: 'keep' });
    expect(out[1]!.style).not.toBe(first.style);
    expect(copyStyleFromPrevious([first, second], 'a')).toEqual([first, second]);
  });

  it.each([
    ['rgba(0, 0, 0, 0.7)', '#000000'],
    ['', '#000000'],
    ['#FFAA00', '#ffaa00'],
    ['#fa0', '#ffaa00'],
    [undefined, '#000000'],
  ])('a stored colour %j shows %s', (stored, want) => {
    expect(colorInputValue(stored, '#000000')).toBe(want);
  });
});
