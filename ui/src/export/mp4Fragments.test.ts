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
    const got = fragmentSamples(moof, 1000, tracks, 2, 500, { end: 1082, cutShort: false });
    expect(got.samples).toEqual([
      { offset: 1022, size: 30, dts: 500, cts: 460, duration: 40, is_sync: true },
      { offset: 1052, size: 20, dts: 540, cts: 580, duration: 40, is_sync: false },
      { offset: 1072, size: 10, dts: 580, cts: 580, duration: 40, is_sync: false },
    ]);
    expect(got.nextDts).toBe(620);
  });


  // Each a small header that claims what its box or its data cannot hold; the
  // 32-bit counts would take minutes and gigabytes if they were believed.
  const tfhd = (flags: number, ...fields: number[][]) => box('tfhd', full(0, flags), word(2), ...fields);
  const MOOF_BASE = 0x20000;
  const damaged: [string, number[], RegExp][] = [
    ['a count of samples with no size', box('traf', tfhd(MOOF_BASE | 0x10, word(0)), box('trun', full(0, 0), word(10_000_000))), /without a size/],
    ['the track\'s default size, more samples than the data', box('traf', tfhd(MOOF_BASE), box('trun', full(0, 0), word(0xffffffff))), /more samples than its data holds/],
    ['a listed size past the data', box('traf', tfhd(MOOF_BASE), box('trun', full(0, 0x200), word(2), word(10), word(5000))), /more samples than its data holds/],
    ['a table shorter than its count', box('traf', tfhd(MOOF_BASE), box('trun', full(0, 0x200), word(50), word(1))), /more samples than it holds/],
    ['a data offset before the fragment', box('traf', tfhd(MOOF_BASE), box('trun', full(0, 0x1), word(1), word(-(2 ** 31)))), /lie before it/],
    ['a data offset past the data', box('traf', tfhd(MOOF_BASE), box('trun', full(0, 0x1), word(1), word(5000))), /more samples than its data holds/],
    ['a 64-bit base past the data', box('traf', tfhd(0x1, word(0xffff), word(0)), box('trun', full(0, 0), word(1))), /more samples than its data holds/],
    ['another track\'s run past the data', box('traf', box('tfhd', full(0, 0), word(1)), box('trun', full(0, 0), word(0x7fffffff))), /more samples than its data holds/],
    ['a header cut short', box('traf', box('tfhd', full(0, 0x10), word(2))), /"tfhd" at \d+ is cut short/],
    ['a decode time cut short', box('traf', tfhd(MOOF_BASE), box('tfdt', full(1, 0), word(0))), /"tfdt" at \d+ is cut short/],
    ['a run cut short', box('traf', tfhd(MOOF_BASE), box('trun', full(0, 0x5), word(1))), /"trun" at \d+ is cut short/],
    ['a track fragment without a header', box('traf', box('trun', full(0, 0), word(1))), /no header/],
    ['a box past the one that holds it', [...word(16), ...[...'traf'].map((c) => c.charCodeAt(0)), ...word(64), ...[...'tfhd'].map((c) => c.charCodeAt(0))], /"tfhd" at \d+ runs past the box that holds it/],
    ['a box smaller than its header', [...word(4), ...[...'traf'].map((c) => c.charCodeAt(0))], /unreadable box/],
  ];
  it.each(damaged)('refuses %s with its own text', (_name, traf, text) => {
    const moof = new Uint8Array(box('moof', box('mfhd', full(0, 0), word(1)), traf));
    expect(() => fragmentSamples(moof, 1000, tracks, 2, 0, { end: 1100, cutShort: false })).toThrow(text);
  });

  it('keeps the samples whose bytes are there when the file ends inside the data, however many are claimed', () => {
    const traf = box('traf', tfhd(MOOF_BASE), box('trun', full(0, 0x1), word(0xffffffff), word(8)));
    const moof = new Uint8Array(box('moof', traf));
    const got = fragmentSamples(moof, 1000, tracks, 2, 0, { end: 1038, cutShort: true });
    expect(got.samples.map((s) => s.offset)).toEqual([1008, 1018, 1028]);
    // A run that starts past the end (cut right after the header) gives none.
    expect(fragmentSamples(moof, 1000, tracks, 2, 0, { end: 1004, cutShort: true }).samples).toEqual([]);
    expect(() => fragmentSamples(moof.subarray(0, 20), 1000, tracks, 2, 0, { end: 2000, cutShort: true })).toThrow(/cut short/);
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
