// For tests of readers that must not take a file whole: an in-memory source
// that remembers the largest read it was asked for.
import { bytesSource, type ByteSource } from '../byteSource';

export function countedSource(bytes: Uint8Array): ByteSource & { largest: number } {
  const inner = bytesSource(bytes);
  const s = { size: inner.size, largest: 0, read: (o: number, n: number) => ((s.largest = Math.max(s.largest, n)), inner.read(o, n)) };
  return s;
}
