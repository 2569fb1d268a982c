// A small bounded queue between stages that run at once: work is started in
// order and may finish in any order, and its results are consumed strictly in
// the order it was started, with at most `capacity` results waiting. Pushing
// into a full queue first consumes the oldest entry, so the producer slows to
// the pace of the consumer instead of piling up frames.
//
//   OrderedPipeline
export class OrderedPipeline<T, M = void> {
  private readonly entries: { work: Promise<T>; meta: M }[] = [];

  constructor(
    private readonly capacity: number,
    private readonly consume: (value: T, meta: M) => Promise<void> | void,
  ) {
    if (!(capacity >= 1)) throw new Error('capacity must be at least 1');
  }

  get size(): number {
    return this.entries.length;
  }

  // Starts nothing itself: `work` is already running.
  async push(work: Promise<T>, meta: M): Promise<void> {
    // Settled later by consume or discard; never an unhandled rejection meanwhile.
    work.catch(() => {});
    this.entries.push({ work, meta });
    while (this.entries.length > this.capacity) await this.next();
  }

  private async next(): Promise<void> {
    const head = this.entries[0]!;
    const value = await head.work;
    this.entries.shift();
    await this.consume(value, head.meta);
  }

  async drain(): Promise<void> {
    while (this.entries.length > 0) await this.next();
  }

  // After a failure: what is still on its way is disposed of when it arrives.
  discard(dispose: (value: T, meta: M) => void): void {
    for (const { work, meta } of this.entries.splice(0)) {
      work.then((v) => dispose(v, meta), () => {});
    }
  }
}
