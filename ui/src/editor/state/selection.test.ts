import { describe, expect, it } from 'vitest';
import { selectionThroughSplit } from './selection';

const ids = (...names: string[]) => names.map((id) => ({ id }));

describe('the selection through a split', () => {
  it('keeps a split segment selected as its two halves, and leaves the rest alone', () => {
    const before = ids('a', 'b', 'c');
    const after = ids('a', 'b1', 'b2', 'c');
    for (const [selected, want] of [
      [['b'], ['b1', 'b2']],
      [['a', 'b'], ['a', 'b1', 'b2']],
      [['c'], ['c']],
    ] as const) {
      const s = { video: [...selected], text: ['t'], zoom: [] };
      expect(selectionThroughSplit(s, before, after)).toEqual({ video: want, text: ['t'], zoom: [] });
    }
  });

  it('answers the same object when nothing selected was split', () => {
    const s = { video: ['a'], text: [], zoom: ['z'] };
    expect(selectionThroughSplit(s, ids('a', 'b'), ids('a', 'b1', 'b2'))).toBe(s);
    const none = { video: [], text: [], zoom: [] };
    expect(selectionThroughSplit(none, ids('a'), ids('a1', 'a2'))).toBe(none);
  });
});
