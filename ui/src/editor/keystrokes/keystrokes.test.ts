import { describe, expect, it } from 'vitest';
import { groupKeyPresses, keyComboLabel, keyboardEventsToTextSegments, type KeyboardEvent } from './keystrokes';
import { scaleSizeForVideoHeight, scaleToVideoHeight } from './scaleSize';

const down = (t: number, key: string, modifiers?: KeyboardEvent['modifiers']): KeyboardEvent => ({ t, key, type: 'down', ...(modifiers ? { modifiers } : {}) });

describe('keystroke groups', () => {
  it('starts a group after more than 0.3 s since the previous press, and ignores key-ups', () => {
    const groups = groupKeyPresses([down(1, 'A'), { t: 1.1, key: 'A', type: 'up' }, down(1.25, 'B'), down(1.5, 'C'), down(2, 'D')]);
    expect(groups.map((g) => [g.timestamp, g.keys.map((k) => k.key)])).toEqual([
      [1, ['A', 'B', 'C']],
      [2, ['D']],
    ]);
  });

  it.each([
    [false, [down(0, 'Control', { ctrl: true }), down(0.1, 'C', { ctrl: true })], 'Ctrl + C'],
    [true, [down(0, 'Control', { ctrl: true }), down(0.1, 'C', { ctrl: true })], '⌃ + C'],
    [false, [down(0, 'Shift')], 'Shift'],
    [true, [down(0, 'Shift')], '⇧'],
    [false, [down(0, 'k', { meta: true, shift: true, alt: true, ctrl: true })], 'Ctrl + Alt + Shift + Win + k'],
    [false, [down(0, 'ArrowLeft'), down(0.1, 'PageDown'), down(0.2, 'Escape')], '← + PgDn + Esc'],
    [true, [down(0, 'Command'), down(0.1, 'Alt')], '⌘ + ⌥'],
  ])('labels (mac %s) %j as %s', (isMac, events, content) => {
    expect(keyboardEventsToTextSegments({ events }, { isMac })[0]!.content).toBe(content);
  });

  it('lets a caption end where the next begins', () => {
    const out = keyboardEventsToTextSegments({ events: [down(1, 'A'), down(1.8, 'B')] });
    expect(out.map((s) => [s.id, s.startTime, s.endTime])).toEqual([
      ['keyboard-0', 1, 1.8],
      ['keyboard-1', 1.8, 3.3],
    ]);
    expect(out[0]).toMatchObject({ position: 'bottom-center', enabled: true, style: { fontSize: 20, backgroundColor: 'rgba(0, 0, 0, 0.8)' } });
  });

  it.each([
    [9.8, null], // would need to run to 10.3 to last 0.5 s
    [9.5, [9.5, 10]],
    [8, [8, 9.5]],
  ])('on a 10 s video a key at %s s gives %j', (t, expected) => {
    const out = keyboardEventsToTextSegments({ events: [down(t, 'A')] }, { videoDuration: 10 });
    expect(out.length ? [out[0]!.startTime, out[0]!.endTime] : null).toEqual(expected);
  });

  it('a key held for minutes is one caption of the display length', () => {
    const events = Array.from({ length: 3000 }, (_, k) => down(k * 0.05, 'x')); // auto-repeat for 150 s
    const out = keyboardEventsToTextSegments({ events }, { videoDuration: 200 });
    expect(out).toHaveLength(1);
    expect(out[0]!.endTime).toBe(1.5);
    expect(out[0]!.content.split(' + ')).toHaveLength(3000);
  });

  it('gives nothing for missing or empty data', () => {
    expect(keyboardEventsToTextSegments(null)).toEqual([]);
    expect(keyboardEventsToTextSegments({ events: [] })).toEqual([]);
    expect(keyComboLabel('Enter', undefined)).toBe('Enter');
  });
});

describe('sizes scaled to the video height', () => {
  it.each([
    [1080, 20, 64],
    [2160, 40, 128],
    [720, 13, 43],
    [100, 12, 12],
    [10000, 185, 256],
  ])('%s lines give text %s and cursor %s', (h, textSize, cursor) => {
    expect(scaleSizeForVideoHeight(h, 20)).toBe(textSize);
    expect(scaleToVideoHeight(h)).toBe(cursor);
  });

  it('rounds halves up', () => {
    expect(scaleSizeForVideoHeight(1620, 25)).toBe(38); // 37.5
  });
});
