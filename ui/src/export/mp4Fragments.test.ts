// Fragment headers FFmpeg does not write but other writers do: two tracks in
// one fragment with no base offsets (each track's data follows the one
// before, sized by its own defaults), a run that follows on from the previous
// run, no "tfdt" (times go on from the last fragment), signed composition
// offsets, first-sample flags.
// FFmpeg's own fragments are checked against ffprobe in mp4Index.test.ts.
import { describe, expect, it } from 'vitest';
import { fragmentSamples, trackDefaults, type FragmentDefaults } from './mp4Fragments';

const word = (n: number) => [(n >>> 24) & 255, (n >>> 16) & 255, (n >>> 8) & 255, n & 255];
function box(type: string, ...body: number[][]): number[] {
  const inner = body.flat();
  return [...word(inner.length + 8), ...[...type].map((c) => c.charCodeAt(0)), ...inner];
}
const full = (version: number, flags: number) => [version, (flags >>> 16) & 255, (flags >>> 8) & 255, flags & 255];

const NON_SYNC = 0x10000;
const tracks: FragmentDefaults[] = [
  { trackId: 1, sampleDescriptionIndex: 1, duration: 10, size: 3, flags: 0 },
  { trackId: 2, sampleDescriptionIndex: 1, duration: 100, size: 10, flags: NON_SYNC },
];

describe('fragment headers', () => {
  it('places samples of the second track after the first track\'s data, runs following on', () => {
    // The other track's runs: sizes listed, then its own default size.
    const other = box('traf', box('tfhd', full(0, 0), word(1)), box('trun', full(0, 0x200), word(2), word(7), word(9)), box('trun', full(0, 0), word(2)));
    const mine = box(
      'traf',
      box('tfhd', full(0, 0x8), word(2), word(40)),
      // Flags for the first sample only; sizes and signed offsets per sample.
      box('trun', full(1, 0x4 | 0x200 | 0x800), word(2), word(0), word(30), word(-40), word(20), word(40)),
      box('trun', full(0, 0), word(1)),
    );
    const moof = new Uint8Array(box('moof', box('mfhd', full(0, 0), word(1)), other, mine));
    const got = fragmentSamples(moof, 1000, tracks, 2, 500);
    expect(got.samples).toEqual([
      { offset: 1022, size: 30, dts: 500, cts: 460, duration: 40, is_sync: true },
      { offset: 1052, size: 20, dts: 540, cts: 580, duration: 40, is_sync: false },
      { offset: 1072, size: 10, dts: 580, cts: 580, duration: 40, is_sync: false },
    ]);
    expect(got.nextDts).toBe(620);
  });

  it('refuses a run that lists more samples than its box holds, and a header cut short', () => {
    const traf = box('traf', box('tfhd', full(0, 0x20000), word(2)), box('trun', full(0, 0x200), word(50), word(1)));
    expect(() => fragmentSamples(new Uint8Array(box('moof', traf)), 0, tracks, 2, 0)).toThrow(/more samples than it holds/);
    expect(() => fragmentSamples(new Uint8Array(box('moof', traf)).subarray(0, 20), 0, tracks, 2, 0)).toThrow(/cut short/);
  });

  it('reads each track\'s defaults from the movie box', () => {
    const trex = (id: number, duration: number) => box('trex', full(0, 0), word(id), word(1), word(duration), word(0), word(NON_SYNC));
    const moov = new Uint8Array(box('moov', box('mvhd', full(0, 0)), box('mvex', trex(1, 512), trex(2, 1024))));
    expect(trackDefaults(moov).map((d) => [d.trackId, d.duration, d.flags])).toEqual([
      [1, 512, NON_SYNC],
      [2, 1024, NON_SYNC],
    ]);
    expect(trackDefaults(new Uint8Array(box('moov', box('mvhd', full(0, 0)))))).toEqual([]);
  });
});
