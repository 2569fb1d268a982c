// The bounded queue between composing and encoding: results in the order the
// work was started, never more than its capacity waiting, a failure that stops
// it, and what is left disposed of.
import { describe, expect, it } from 'vitest';
import { OrderedPipeline } from './orderedPipeline';

const later = <T>(value: T, ms: number) => new Promise<T>((r) => setTimeout(() => r(value), ms));

describe('ordered pipeline', () => {
  it('consumes in the order of pushing, whatever order the work finishes in', async () => {
    const seen: number[] = [];
    const p = new OrderedPipeline<number, number>(3, (v, meta) => {
      expect(meta).toBe(v * 10);
      seen.push(v);
    });
    const delays = [30, 5, 20, 1, 15, 2, 25, 3];
    for (let i = 0; i < delays.length; i++) await p.push(later(i, delays[i]!), i * 10);
    await p.drain();
    expect(seen).toEqual([0, 1, 2, 3, 4, 5, 6, 7]);
  });

  it('keeps at most its capacity waiting: a push into a full queue waits for the oldest', async () => {
    let consumed = 0;
    const p = new OrderedPipeline<number>(2, () => {
      consumed++;
    });
    const gates: (() => void)[] = [];
    const work = () => new Promise<number>((r) => gates.push(() => r(0)));
    await p.push(work(), undefined);
    await p.push(work(), undefined);
    expect(p.size).toBe(2);
    let third = false;
    const pushing = p.push(work(), undefined).then(() => (third = true));
    await later(null, 5);
    expect([third, consumed, p.size]).toEqual([false, 0, 3]);
    gates[0]!();
    await pushing;
    expect([third, consumed, p.size]).toEqual([true, 1, 2]);
    gates[1]!();
    gates[2]!();
    await p.drain();
    expect([consumed, p.size]).toEqual([3, 0]);
  });

  it('stops at a failed piece of work and disposes of what comes after it', async () => {
    const seen: number[] = [];
    const disposed: number[] = [];
    const p = new OrderedPipeline<number>(8, (v) => {
      seen.push(v);
    });
    await p.push(Promise.resolve(1), undefined);
    await p.push(Promise.reject(new Error('worker died')), undefined);
    await p.push(later(3, 5), undefined);
    await expect(p.drain()).rejects.toThrow('worker died');
    p.discard((v) => disposed.push(v));
    await later(null, 20);
    expect([seen, disposed, p.size]).toEqual([[1], [3], 0]);
  });

  it('refuses a capacity below one', () => {
    expect(() => new OrderedPipeline(0, () => {})).toThrow();
  });
});
