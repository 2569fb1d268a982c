// What a movie box's tables claim, checked against the bytes that hold them
// before the general parser sees them: a table's count must fit its box, and a
// table of one sample size (no entries at all) must fit the file. The parser
// believes the counts, and a count of 4 G costs it minutes and gigabytes.
//
//   checkMovieBox
import { BoxFields, boxAt, children, Mp4FormatError, type Box } from './mp4Boxes';

const CONTAINERS = new Set(['moov', 'trak', 'mdia', 'minf', 'stbl', 'edts', 'mvex', 'dinf']);

// Bytes per entry after the count, by the table's version.
const ENTRY_BYTES: Record<string, (version: number) => number> = {
  stts: () => 8,
  ctts: () => 8,
  stsc: () => 12,
  stco: () => 4,
  co64: () => 8,
  stss: () => 4,
  stps: () => 4,
  elst: (version) => (version === 1 ? 20 : 12),
  // Each entry is a box of at least its header.
  stsd: () => 8,
  dref: () => 8,
};

function checkTable(b: Uint8Array, box: Box, fileSize: number): void {
  const f = new BoxFields(b, box.body, box);
  const version = f.u32() >>> 24;
  if (box.type === 'stsz') {
    const size = f.u32();
    const count = f.u32();
    // One size for all: the samples themselves must fit in the file.
    if (size === 0 ? count * 4 > f.left : count * size > fileSize) throw new Mp4FormatError('a sample table lists more samples than it holds');
    return;
  }
  if (box.type === 'stz2') {
    const fieldBits = f.u32() & 0xff;
    const count = f.u32();
    if ((count * fieldBits) / 8 > f.left) throw new Mp4FormatError('a sample table lists more samples than it holds');
    return;
  }
  const entry = ENTRY_BYTES[box.type]!(version);
  if (f.u32() * entry > f.left) throw new Mp4FormatError(`a table ("${box.type}") lists more entries than it holds`);
}

function walk(b: Uint8Array, parent: Box, fileSize: number): void {
  for (const c of children(b, parent.body, parent.end)) {
    if (CONTAINERS.has(c.type)) walk(b, c, fileSize);
    else if (c.type in ENTRY_BYTES || c.type === 'stsz' || c.type === 'stz2') checkTable(b, c, fileSize);
  }
}

// `movie` holds the movie box from its first byte; `fileSize` is the whole file's.
export function checkMovieBox(movie: Uint8Array, fileSize: number): void {
  const top = boxAt(movie, 0, movie.byteLength);
  if (!top || top.type !== 'moov' || top.end > movie.byteLength) throw new Mp4FormatError('the movie box is cut short');
  walk(movie, top, fileSize);
}
