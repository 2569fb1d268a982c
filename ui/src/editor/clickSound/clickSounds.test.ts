import { describe, expect, it } from 'vitest';
import { video } from '../testing/fixtures';
import { clickSoundById, detectPressStart, playheadSourceTime } from './clickSounds';

// 60 Hz samples with a 50 ms press from 1.000 s.
const samples = Array.from({ length: 181 }, (_, k) => ({ timestamp: k / 60, button_pressed: k / 60 >= 1 && k / 60 < 1.05 }));
const pressStart = samples.find((s) => s.button_pressed)!.timestamp;

// Frames of the playhead from `from` to `to`, carrying the last played press.
function play(from: number, to: number, last = -1, step = 1 / 60): { played: number[]; last: number } {
  const played: number[] = [];
  for (let v = from; v <= to; v += step) {
    const p = detectPressStart(samples, v, last);
    if (p !== null) {
      played.push(p);
      last = p;
    }
  }
  return { played, last };
}

describe('press detection', () => {
  it('plays a 50 ms click once while the playhead passes it', () => {
    expect(play(0.5, 2).played).toEqual([pressStart]);
  });

  it('plays it again once the last press is forgotten (stop, or a seek back)', () => {
    const first = play(0.5, 1.5);
    expect(play(1.1, 1.5, first.last).played).toEqual([]);
    expect(play(1.1, 1.5, -1).played).toEqual([pressStart]);
  });

  it.each([
    [1.1, [pressStart]],
    [1.15, []], // the press lies more than five samples back
    [1.25, []], // more than 0.2 s after the press start: not played late
  ])('a forward seek to %s s plays %j', (to, expected) => {
    expect(play(to, to + 0.01, -1).played).toEqual(expected);
  });

  it('gives nothing without samples', () => {
    expect(detectPressStart([], 1, -1)).toBeNull();
  });

  it('turns the playhead into source time through the segment under it', () => {
    const segs = [video(0, 2, 10, 14, 2), video(3, 4, 30)];
    expect([1, 2.5, 3.5].map((t) => playheadSourceTime(segs, t))).toEqual([12, 2.5, 30.5]);
  });

  it('knows the two packaged sounds', () => {
    expect(clickSoundById('click_02')?.file).toBe('click_02.mp3');
    expect(clickSoundById('none')).toBeUndefined();
  });
});
