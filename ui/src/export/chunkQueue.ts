// Encoded chunks on their way to the core: they may arrive out of order, leave
// strictly in index order with no gap, in batches of at most 16 chunks that
// stop growing once they hold 2 MiB, with one batch in flight at a time.
//
//   MAX_CHUNKS_PER_BATCH, MAX_BATCH_BYTES, QueuedChunk, takeBatch, ChunkQueue
export const MAX_CHUNKS_PER_BATCH = 16;
export const MAX_BATCH_BYTES = 2_097_152;

export interface QueuedChunk {
  buffer: Uint8Array;
  isKeyframe: boolean;
  chunkIndex: number;
  timestamp: number;
}

// The batch at the front of a queue sorted by index, starting at `next`.
export function takeBatch(sorted: readonly QueuedChunk[], next: number): QueuedChunk[] {
  const batch: QueuedChunk[] = [];
  let bytes = 0;
  for (const chunk of sorted) {
    if (chunk.chunkIndex !== next + batch.length) break;
    if (batch.length >= MAX_CHUNKS_PER_BATCH || bytes >= MAX_BATCH_BYTES) break;
    batch.push(chunk);
    bytes += chunk.buffer.byteLength;
  }
  return batch;
}

export type BatchWriter = (batch: readonly QueuedChunk[]) => Promise<void>;

export class ChunkQueue {
  private queue: QueuedChunk[] = [];
  private writing = false;
  private stopped = false;
  private next = 0;
  written = 0;
  pending = 0;
  failure: unknown = null;

  constructor(private readonly write: BatchWriter, private readonly onFailure: (error: unknown, batch: readonly QueuedChunk[]) => void = () => {}) {}

  get queued(): number {
    return this.queue.length;
  }

  get isWriting(): boolean {
    return this.writing;
  }

  push(chunk: QueuedChunk): void {
    if (this.stopped) return;
    this.queue.push(chunk);
    this.pending++;
    void this.process();
  }

  stop(): void {
    this.stopped = true;
  }

  clear(): void {
    this.queue = [];
    this.writing = false;
    this.next = 0;
  }

  // Writes batches until the queue is empty or the next chunk has not arrived.
  async process(): Promise<void> {
    if (this.writing || this.stopped) return;
    this.writing = true;
    try {
      while (this.queue.length && !this.stopped) {
        this.queue.sort((a, b) => a.chunkIndex - b.chunkIndex);
        const batch = takeBatch(this.queue, this.next);
        if (batch.length === 0) break;
        try {
          await this.write(batch);
        } catch (error) {
          this.failure = error;
          this.stopped = true;
          this.onFailure(error, batch);
          break;
        }
        this.queue.splice(0, batch.length);
        this.written += batch.length;
        this.next += batch.length;
        this.pending -= batch.length;
      }
    } finally {
      this.writing = false;
    }
    if (this.queue.length && !this.stopped && takeBatch(this.queue, this.next).length) queueMicrotask(() => void this.process());
  }
}
