// The exporter's pure parts: codec choice, chunk batching and order, frame times.
import { describe, expect, it, vi } from 'vitest';
import { video } from '../editor/testing/fixtures';
import { avcCandidates, chooseAvcCodec } from './avcCodec';
import { ChunkQueue, takeBatch, type QueuedChunk } from './chunkQueue';
import { frameSourceTime, getTotalFrames, keyFrameInterval } from './exportTime';
import { encodingPercentage } from './streamingExporter';

const chunk = (chunkIndex: number, bytes = 10): QueuedChunk => ({ buffer: new Uint8Array(bytes), isKeyframe: chunkIndex === 0, chunkIndex, timestamp: chunkIndex });

describe('codec choice', () => {
  it('settles in software on the highest level Chromium accepts', async () => {
    const asked: string[] = [];
    const choice = await chooseAvcCodec(1920, 1080, 10_000_000, 60, async (c) => {
      asked.push(`${c.hardwareAcceleration}:${c.codec}`);
      return { supported: c.hardwareAcceleration === 'prefer-software' && !['avc1.640034', 'avc1.640033', 'avc1.640032', 'avc1.64002A'].includes(c.codec) };
    });
    expect(choice).toEqual({ hardware: false, codec: 'avc1.640029', level: '4.1' });
    expect(asked.slice(0, 2)).toEqual(['prefer-hardware:avc1.640034', 'prefer-hardware:avc1.640033']);
    expect(asked.filter((a) => a.startsWith('prefer-hardware'))).toHaveLength(6);
  });

  it('takes hardware when offered, counts a throwing query as unsupported and falls back unverified', async () => {
    expect((await chooseAvcCodec(1280, 720, 1, 30, async () => ({ supported: true }))).hardware).toBe(true);
    expect(await chooseAvcCodec(1280, 720, 1, 30, async () => { throw new Error('x'); })).toEqual({ hardware: false, codec: 'avc1.640034', level: '5.2' });
  });

  it.each([
    [3840, 2160, ['5.2', '5.1', '5.0']],
    [640, 480, ['5.2', '5.1', '5.0', '4.2', '4.1', '4.0', '3.1', '3.0']],
  ])('%dx%d fits levels %j', (w, h, levels) => expect(avcCandidates(w, h).map((l) => l.level)).toEqual(levels));

  it('refuses a size beyond every level before asking the encoder', async () => {
    await expect(chooseAvcCodec(4096, 2304, 1, 30, async () => { throw new Error('must not ask'); }))
      .rejects.toThrow('No AVC level supports 4096x2304 (9437184 pixels exceeds the H.264 encoder budget)');
  });
});

describe('chunk batches', () => {
  it('stops at 16 chunks, at 2 MiB (the last chunk may pass it) and at a missing index', () => {
    const many = Array.from({ length: 20 }, (_, i) => chunk(i));
    expect(takeBatch(many, 0)).toHaveLength(16);
    const big = [chunk(0, 1_500_000), chunk(1, 1_000_000), chunk(2, 10)];
    expect(takeBatch(big, 0).map((c) => c.chunkIndex)).toEqual([0, 1]);
    expect(takeBatch([chunk(0), chunk(1), chunk(3)], 0).map((c) => c.chunkIndex)).toEqual([0, 1]);
    expect(takeBatch([chunk(1)], 0)).toEqual([]);
  });

  it('writes out-of-order arrivals in order, one batch in flight, with no gap or repeat', async () => {
    const seen: number[][] = [];
    let inFlight = 0;
    let maxInFlight = 0;
    const q = new ChunkQueue(async (batch) => {
      inFlight++;
      maxInFlight = Math.max(maxInFlight, inFlight);
      await new Promise((r) => setTimeout(r, 1));
      seen.push(batch.map((c) => c.chunkIndex));
      inFlight--;
    });
    for (const i of [2, 0, 1, 5, 3, 4, ...Array.from({ length: 30 }, (_, k) => 6 + k)]) q.push(chunk(i));
    while (q.pending > 0) await new Promise((r) => setTimeout(r, 2));
    expect(seen.flat()).toEqual(Array.from({ length: 36 }, (_, i) => i));
    expect(maxInFlight).toBe(1);
    expect(q.written).toBe(36);
  });

  it('stops writing after a failed batch and keeps its chunks pending', async () => {
    const failures: number[] = [];
    const q = new ChunkQueue(async () => { throw new Error('disk full'); }, (_e, batch) => failures.push(batch.length));
    q.push(chunk(0));
    q.push(chunk(1));
    await vi.waitFor(() => expect([failures, q.written, q.pending]).toEqual([[1], 0, 2]), { timeout: 30_000 });
    q.push(chunk(2));
    expect(q.pending).toBe(2);
  });
});

describe('frame times', () => {
  it.each([
    [10.01, 60, 601],
    [2.1, 30, 63],
    [10, 30, 300],
    [0, 60, 0],
    [Number.NaN, 60, 0],
  ])('%f s at %d fps is %d frames', (d, fps, n) => expect(getTotalFrames(d, fps)).toBe(n));

  it('puts a key frame every two seconds', () => {
    expect([keyFrameInterval(30), keyFrameInterval(60), keyFrameInterval(15)]).toEqual([60, 120, 30]);
  });

  it('maps output time through the timeline, with no source time in a gap', () => {
    const segs = [video(0, 2, 0, 2), video(4, 6, 10, 14, 2)];
    expect([0, 1.5, 3, 5, 6].map((t) => frameSourceTime(segs, t))).toEqual([0, 1.5, null, 12, null]);
  });
});

describe('progress', () => {
  // The bar is the share of frames drawn: 80 % of the timeline drawn reads
  // about 80 %, never 49 %; the last writes and the finalize take the rest.
  it.each([
    [0, 100, 0],
    [80, 100, 78.4],
    [100, 100, 98],
    [5, 0, 0],
  ])('%i of %i frames: %d %%', (encoded, total, want) => {
    expect(encodingPercentage(encoded, total)).toBeCloseTo(want, 9);
  });
});
