// A file read by byte ranges: in memory, or served by the asset route, which
// answers a range request with at most about a megabyte. Readers of long
// capture files (the export's frames, the timeline's waveforms) take what they
// need a window at a time instead of the file whole.
//
//   ByteSource, bytesSource, RANGE_PART_BYTES, urlByteSource
export interface ByteSource {
  readonly size: number;
  read(offset: number, length: number): Promise<Uint8Array>;
}

export function bytesSource(bytes: Uint8Array): ByteSource {
  return { size: bytes.byteLength, read: async (offset, length) => bytes.subarray(offset, Math.min(bytes.byteLength, offset + length)) };
}

// The asset route answers at most about a megabyte per range; larger reads
// ask for their parts at once and take what each answer holds.
export const RANGE_PART_BYTES = 1_000_000;

// A file served with byte ranges (the asset route); its size comes from the first answer.
export async function urlByteSource(url: string, init: { fetch?: typeof fetch } = {}): Promise<ByteSource> {
  const get = init.fetch ?? fetch;
  // Bytes from `offset` on, as many as the answer holds (at most `length`).
  const ranged = async (offset: number, length: number): Promise<{ bytes: Uint8Array; total: number | null }> => {
    const res = await get(url, { headers: { Range: `bytes=${offset}-${offset + length - 1}` } });
    if (res.status !== 206 && res.status !== 200) throw new Error(`Failed to fetch video file: ${res.statusText || res.status}`);
    const body = new Uint8Array(await res.arrayBuffer());
    if (res.status === 200) return { bytes: body.subarray(offset, offset + length), total: body.byteLength };
    const m = /bytes\s+(\d+)-(\d+)\/(\d+|\*)/.exec(res.headers.get('Content-Range') ?? '');
    if (m && Number(m[1]) !== offset) throw new Error('Failed to fetch video file: the server answered another range');
    return { bytes: body.subarray(0, Math.min(length, body.byteLength)), total: m && m[3] !== '*' ? Number(m[3]) : null };
  };
  const probe = await ranged(0, 16);
  const size = probe.total;
  if (size === null || !(size >= 0)) throw new Error('Failed to fetch video file: unknown size');
  const part = async (offset: number, length: number): Promise<Uint8Array> => {
    const out = new Uint8Array(length);
    let done = 0;
    while (done < length) {
      const { bytes } = await ranged(offset + done, length - done);
      if (bytes.byteLength === 0) throw new Error('Failed to fetch video file: the answer was empty');
      out.set(bytes, done);
      done += bytes.byteLength;
    }
    return out;
  };
  return {
    size,
    async read(offset, length) {
      const n = Math.max(0, Math.min(length, size - offset));
      if (n <= RANGE_PART_BYTES) return n === 0 ? new Uint8Array(0) : part(offset, n);
      const starts: number[] = [];
      for (let at = 0; at < n; at += RANGE_PART_BYTES) starts.push(at);
      const parts = await Promise.all(starts.map((at) => part(offset + at, Math.min(RANGE_PART_BYTES, n - at))));
      const out = new Uint8Array(n);
      starts.forEach((at, i) => out.set(parts[i]!, at));
      return out;
    },
  };
}
