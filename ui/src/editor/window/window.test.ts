import { describe, expect, it } from 'vitest';
import { captureScaleFactor, formatRecordingTitle } from './recordingTitle';
import { shortcutFor } from './shortcuts';

describe('recording title', () => {
  it.each([
    ['2025-01-31_14-05-09,_Browser_(2)', '2025-01-31 14:05:09, Browser (2)'],
    ['2025-01-31_14-05-09,_My_Window', '2025-01-31 14:05:09, My Window'],
    ['2025-01-31_14-05-09,_Code_(x)', '2025-01-31 14:05:09, Code (x)'],
    ['some_other_name', 'some other name'],
  ])('%s reads %s', (id, title) => expect(formatRecordingTitle(id)).toBe(title));
});

describe('capture scale factor', () => {
  it.each([
    [0, 1920, false, 1],
    [3840, 1920, false, 2],
    [1000, 1920, false, 1],
    [2880, undefined, true, 2],
    [2880, undefined, false, 1],
  ])('element %d, metadata %s, mac %s → %d', (w, m, mac, f) => expect(captureScaleFactor(w, m, mac)).toBe(f));
});

describe('shortcuts', () => {
  const input = { tagName: 'INPUT' } as unknown as EventTarget;
  it.each([
    [{ code: 'Space' }, 'togglePlay'],
    [{ code: 'KeyC' }, 'split'],
    [{ code: 'KeyC', ctrlKey: true }, 'split'],
    [{ code: 'Backspace' }, 'delete'],
    [{ code: 'Delete' }, 'delete'],
    [{ code: 'Escape' }, 'clearSelection'],
    [{ code: 'KeyA' }, null],
    [{ code: 'KeyA', metaKey: true }, 'selectAll'],
    [{ code: 'KeyC', target: input }, null],
    [{ code: 'Space', target: { tagName: 'textarea' } as unknown as EventTarget }, null],
  ])('%o → %s', (key, action) => expect(shortcutFor(key)).toBe(action));
});
