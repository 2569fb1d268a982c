import { describe, expect, it } from 'vitest';
import { encodeWav16, findClickTimes, mapClickTimesToTimeline, pcm16Bytes, planClickTimes, wavHeader } from './clickTrack';
import type { SegmentMapping } from './exportConfig';

const press = (timestamp: number, button_pressed: boolean) => ({ timestamp, button_pressed });
const mapping = (timelineStart: number, timelineEnd: number, sourceStart: number, sourceEnd: number, speed = 1): SegmentMapping =>
  ({ timelineStart, timelineEnd, sourceStart, sourceEnd, speed, segmentId: 's' });

describe('click times', () => {
  it('takes press starts, the first sample when it starts pressed', () => {
    expect(findClickTimes([press(0, true), press(1, true), press(2, false), press(3, true), press(4, true)])).toEqual([0, 3]);
  });

  it.each([
    [11, [3.5]],
    [9, []],
    [19.99, []],
  ])('a click at source %f lands at %j', (c, want) => {
    // The segment is held on the timeline shorter than its source / speed.
    expect(mapClickTimesToTimeline([c], [mapping(3, 7, 10, 20, 2)])).toEqual(want);
  });

  it('sorts clicks mapped from segments placed out of source order', () => {
    expect(mapClickTimesToTimeline([1, 11], [mapping(5, 7, 0, 2), mapping(0, 2, 10, 12)])).toEqual([1, 6]);
  });

  it.each([
    ['none', [press(1, true)], null],
    ['click_01', [], null],
    ['unknown', [press(1, true)], null],
    ['click_01', [press(1, false), press(9.5, true)], null],
    ['click_02', [press(1, false), press(2, true)], [2]],
  ])('sound %s over %j gives %j', (id, samples, want) => {
    expect(planClickTimes(samples, id, 8, [])).toEqual(want);
  });
});

describe('WAV encoding', () => {
  it('writes the 44-byte header for a 10 s stereo track of 1,764,044 bytes', () => {
    const h = new DataView(wavHeader(2, 44100, 441_000).buffer);
    const text = (at: number) => String.fromCharCode(...new Uint8Array(h.buffer, at, 4));
    expect([text(0), text(8), text(12), text(36)]).toEqual(['RIFF', 'WAVE', 'fmt ', 'data']);
    expect(h.getUint32(4, true) + 8).toBe(1_764_044);
    expect([h.getUint16(22, true), h.getUint32(24, true), h.getUint32(28, true), h.getUint16(32, true), h.getUint16(34, true), h.getUint32(40, true)])
      .toEqual([2, 44100, 176400, 4, 16, 1_764_000]);
  });

  it('maps samples asymmetrically, clamps and truncates, interleaving the channels', () => {
    const left = Float32Array.from([-1, 1, -2, 0.5, -0.5]);
    const right = Float32Array.from([2, 0, 0, 0, 0]);
    const v = new DataView(pcm16Bytes([left, right], 5).buffer);
    const got = Array.from({ length: 10 }, (_, i) => v.getInt16(i * 2, true));
    expect(got).toEqual([-32768, 32767, 32767, 0, -32768, 0, 16383, 0, -16384, 0]);
  });

  it('encodes a whole buffer as header plus samples', () => {
    const data = [Float32Array.from([0.25, -0.25])];
    const bytes = encodeWav16({ numberOfChannels: 1, sampleRate: 8000, length: 2, getChannelData: (c) => data[c]! });
    expect(bytes.length).toBe(48);
    expect(new DataView(bytes.buffer).getInt16(44, true)).toBe(8191);
  });
});
