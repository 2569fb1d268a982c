// A gathering chunk queue: short batches wait for more chunks, up to a full
// batch or the wait; a flush sends what waits; the last flush passes over a
// frame no chunk came for.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { ChunkQueue, MAX_CHUNKS_PER_BATCH, type QueuedChunk } from './chunkQueue';

const chunk = (chunkIndex: number): QueuedChunk => ({ buffer: new Uint8Array(10), isKeyframe: chunkIndex === 0, chunkIndex, timestamp: chunkIndex });
// The queue's wait is a timer: the clock is the test's, so a loaded machine that
// runs a timer late can't make a batch look early or late.
const sleep = (ms: number) => vi.advanceTimersByTimeAsync(ms);

describe('gathering chunk queue', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it('sends full batches at once and a short one only after the wait', async () => {
    const batches: number[][] = [];
    const q = new ChunkQueue(async (b) => {
      batches.push(b.map((c) => c.chunkIndex));
    }, undefined, { gatherMs: 40 });
    for (let i = 0; i < MAX_CHUNKS_PER_BATCH + 3; i++) q.push(chunk(i));
    await sleep(0);
    expect(batches.map((b) => b.length)).toEqual([MAX_CHUNKS_PER_BATCH]);
    await sleep(39);
    expect(batches.map((b) => b.length)).toEqual([MAX_CHUNKS_PER_BATCH]);
    await sleep(1);
    expect(batches.map((b) => b.length)).toEqual([MAX_CHUNKS_PER_BATCH, 3]);
    expect(q.written).toBe(MAX_CHUNKS_PER_BATCH + 3);
  });

  it('sends what waits on a flush, and everything at once from then on', async () => {
    const batches: number[][] = [];
    const q = new ChunkQueue(async (b) => {
      batches.push(b.map((c) => c.chunkIndex));
    }, undefined, { gatherMs: 10_000 });
    q.push(chunk(1));
    q.push(chunk(0));
    await q.flush();
    q.push(chunk(2));
    await sleep(5);
    expect(batches).toEqual([[0, 1], [2]]);
    q.stop();
  });

  it('waits for a missing number, and the last flush goes on without it', async () => {
    const written: number[] = [];
    const q = new ChunkQueue(async (b) => {
      written.push(...b.map((c) => c.chunkIndex));
    }, undefined, { gatherMs: 5 });
    for (const i of [0, 1, 3, 4]) q.push(chunk(i));
    await sleep(30);
    expect(written).toEqual([0, 1]);
    await q.flush();
    expect(written).toEqual([0, 1]);
    await q.flush(true);
    expect(written).toEqual([0, 1, 3, 4]);
  });
});
