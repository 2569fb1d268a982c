// Encoded chunks on their way to the core: they may arrive out of order, leave
// strictly in index order with no gap, in batches of at most 16 chunks that
// stop growing once they hold 2 MiB, with one batch in flight at a time. A
// queue that gathers holds a short batch back until it is full or has waited
// `gatherMs`, so a steady stream costs the transport one call per batch, not
// one per chunk; `flush` sends whatever waits.
//
//   MAX_CHUNKS_PER_BATCH, MAX_BATCH_BYTES, QueuedChunk, takeBatch, ChunkQueueOptions, ChunkQueue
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

export interface ChunkQueueOptions {
  // How long a short batch may wait for more chunks; 0 sends at once.
  gatherMs?: number;
}

const isFull = (batch: readonly QueuedChunk[]) =>
  batch.length >= MAX_CHUNKS_PER_BATCH || batch.reduce((n, c) => n + c.buffer.byteLength, 0) >= MAX_BATCH_BYTES;

export class ChunkQueue {
  private queue: QueuedChunk[] = [];
  private writing = false;
  private stopped = false;
  private next = 0;
  private readonly gatherMs: number;
  private timer: ReturnType<typeof setTimeout> | null = null;
  // Short batches may go: the wait ran out, or a flush asked for everything.
  private sendShort = false;
  private flushing = false;
  written = 0;
  pending = 0;
  failure: unknown = null;

  constructor(
    private readonly write: BatchWriter,
    private readonly onFailure: (error: unknown, batch: readonly QueuedChunk[]) => void = () => {},
    options: ChunkQueueOptions = {},
  ) {
    this.gatherMs = Math.max(0, options.gatherMs ?? 0);
  }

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
    if (this.gatherMs === 0 || this.flushing) {
      void this.process();
      return;
    }
    if (!this.writing && isFull(this.readyBatch())) void this.process();
    else this.timer ??= setTimeout(() => {
      this.timer = null;
      this.sendShort = true;
      void this.process();
    }, this.gatherMs);
  }

  private readyBatch(): QueuedChunk[] {
    this.queue.sort((a, b) => a.chunkIndex - b.chunkIndex);
    return takeBatch(this.queue, this.next);
  }

  // From now on nothing waits: the encoders have delivered their last chunks.
  // With `final`, a number no chunk came for (a frame an encoder dropped) is
  // passed over instead of waited for.
  flush(final = false): Promise<void> {
    this.flushing = true;
    if (final && !this.writing && this.queue.length && takeBatch(this.readyBatch(), this.next).length === 0) {
      const first = this.queue[0]!.chunkIndex;
      if (first > this.next) {
        console.warn(`[StreamingExporter] No chunk for frames ${this.next} to ${first - 1}; going on without them`);
        this.next = first;
      }
    }
    return this.process();
  }

  stop(): void {
    this.stopped = true;
    this.cancelTimer();
  }

  private cancelTimer(): void {
    if (this.timer) clearTimeout(this.timer);
    this.timer = null;
  }

  clear(): void {
    this.cancelTimer();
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
        if (this.gatherMs > 0 && !this.flushing && !this.sendShort && !isFull(batch)) break;
        this.sendShort = false;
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
    if (this.queue.length && !this.stopped) {
      const batch = takeBatch(this.queue, this.next);
      if (batch.length && (this.gatherMs === 0 || this.flushing || isFull(batch))) queueMicrotask(() => void this.process());
      else if (batch.length && !this.timer) this.timer = setTimeout(() => {
        this.timer = null;
        this.sendShort = true;
        void this.process();
      }, this.gatherMs);
    }
  }
}
