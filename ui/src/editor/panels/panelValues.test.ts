import { describe, expect, it } from 'vitest';
import { commonValue, formatTimecode, updateSelected } from './panelValues';

describe('panel values', () => {
  it('finds the common value of a selection, comparing records by content', () => {
    expect(commonValue([], (s: { v: number }) => s.v)).toEqual({ mixed: false, value: undefined });
    expect(commonValue([{ v: { a: 1 } }, { v: { a: 1 } }], (s) => s.v)).toEqual({ mixed: false, value: { a: 1 } });
    expect(commonValue([{ v: 1.5 }, { v: 2 }], (s) => s.v)).toEqual({ mixed: true, value: 1.5 });
  });

  it('changes the selected segments only', () => {
    const list = [{ id: 'a', v: 1 }, { id: 'b', v: 1 }];
    const out = updateSelected(list, ['b'], (s) => ({ ...s, v: 2 }));
    expect(out).toEqual([{ id: 'a', v: 1 }, { id: 'b', v: 2 }]);
    expect(out[0]).toBe(list[0]);
  });

  it.each([
    [75.5, '1:15.50'],
    [5.25, '0:05.25'],
    [0, '0:00.00'],
    [59.999, '1:00.00'],
    [Number.NaN, '0:00.00'],
  ])('%d s reads %s', (s, want) => {
    expect(formatTimecode(s)).toBe(want);
  });
});
