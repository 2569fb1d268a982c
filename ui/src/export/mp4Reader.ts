// Frames of a capture by time, for the export's frame loop: the MP4's sample
// table is read first (mp4Index), the samples' bytes are read in windows as
// they are needed, and WebCodecs decodes them in order, a few frames ahead of
// the one asked for, so decoding overlaps the composition of earlier frames.
// Captures may have B-frames: samples go in in decode order and the decoded
// frames are kept sorted by presentation time; `tick(t)` answers the frame on
// screen at t. Times are microseconds from the first presented frame (what the
// <video> element shows at 0, once the encoder's start delay is taken out).
//
//   ReaderTick, Mp4Reader, openMp4Reader, yieldToEventLoop
import { isWebm, readWebmIndex } from './webmIndex';
import { readMp4Index, SampleLoader, urlByteSource, type ByteSource, type Mp4Index, type Mp4Sample } from './mp4Index';

export interface ReaderTick {
  video?: VideoFrame;
  state: 'success' | 'done';
}

// One trip through the task queue, so decoder outputs and answers get served.
export function yieldToEventLoop(): Promise<void> {
  return new Promise((resolve) => {
    const channel = new MessageChannel();
    channel.port1.onmessage = () => {
      channel.port1.close();
      resolve();
    };
    channel.port2.postMessage(null);
  });
}

// A jump forward past a key frame not yet fed, and further than this, starts
// decoding at that key frame instead of decoding through (an export's lane
// skips the runs of the other lanes).
const SEEK_AHEAD_US = 500_000;
const MAX_DECODE_QUEUE = 8;
// Decoded frames kept ahead of the one on screen.
const MAX_FRAMES_AHEAD = 6;

export class Mp4Reader {
  private decoder: VideoDecoder | null = null;
  private frames: VideoFrame[] = [];
  private feed = 0;
  private maxFedPts = -1;
  private flushed = false;
  private flushing: Promise<void> | null = null;
  private decodeError: unknown = null;
  private lastTick = -1;
  private generation = 0;
  private pumping = false;
  private wake: (() => void) | null = null;
  private readonly keys: number[];

  private constructor(
    private readonly samples: readonly Mp4Sample[],
    private readonly loader: SampleLoader,
    private readonly config: VideoDecoderConfig,
    readonly width: number,
    readonly height: number,
    readonly durationUs: number,
  ) {
    this.keys = [];
    samples.forEach((s, i) => s.key && this.keys.push(i));
  }

  static async fromIndex(index: Mp4Index, source: ByteSource): Promise<Mp4Reader> {
    const config: VideoDecoderConfig = {
      codec: index.codec,
      codedWidth: index.width,
      codedHeight: index.height,
      hardwareAcceleration: 'prefer-hardware',
      ...(index.description ? { description: index.description } : {}),
    };
    const support = await VideoDecoder.isConfigSupported(config).catch(() => ({ supported: false }));
    const usable = support.supported ? config : { ...config, hardwareAcceleration: 'no-preference' as const };
    return new Mp4Reader(index.samples, new SampleLoader(source, index.samples), usable, index.width, index.height, index.durationUs);
  }

  private start(fromSample: number): void {
    this.closeFrames();
    if (this.decoder && this.decoder.state !== 'closed') this.decoder.close();
    this.generation++;
    this.decodeError = null;
    this.flushed = false;
    this.flushing = null;
    this.feed = fromSample;
    this.maxFedPts = -1;
    const generation = this.generation;
    const decoder = new VideoDecoder({
      output: (frame) => {
        if (generation !== this.generation) {
          frame.close();
          return;
        }
        this.keep(frame);
        this.notify();
      },
      error: (e) => {
        if (generation !== this.generation) return;
        this.decodeError = e;
        this.notify();
      },
    });
    decoder.configure(this.config);
    decoder.addEventListener('dequeue', () => this.notify());
    this.decoder = decoder;
  }

  private notify(): void {
    const w = this.wake;
    this.wake = null;
    w?.();
  }

  private changed(): Promise<void> {
    return new Promise((resolve) => {
      const previous = this.wake;
      this.wake = () => {
        previous?.();
        resolve();
      };
    });
  }

  private keep(frame: VideoFrame): void {
    this.frames.push(frame);
    if (this.frames.length > 1 && this.frames[this.frames.length - 2]!.timestamp > frame.timestamp) {
      this.frames.sort((a, b) => a.timestamp - b.timestamp);
    }
  }

  private closeFrames(): void {
    for (const f of this.frames) f.close();
    this.frames = [];
  }

  // The last key frame at or before t, in decode order.
  private keyBefore(t: number): number {
    let best = 0;
    for (const i of this.keys) {
      if (this.samples[i]!.pts <= t) best = i;
    }
    return best;
  }

  // Feeds the decoder ahead of the frame on screen until enough is decoded or
  // queued; runs beside the caller and stops at a seek.
  private async pump(): Promise<void> {
    if (this.pumping) return;
    this.pumping = true;
    const generation = this.generation;
    try {
      while (generation === this.generation && !this.decodeError) {
        const d = this.decoder!;
        if (d.state !== 'configured') break;
        if (this.feed >= this.samples.length) {
          if (!this.flushed && !this.flushing) {
            this.flushing = d.flush().then(
              () => {
                if (generation === this.generation) this.flushed = true;
                this.notify();
              },
              (e) => {
                if (generation === this.generation && !this.decodeError) this.decodeError = e;
                this.notify();
              },
            );
          }
          break;
        }
        if (d.decodeQueueSize >= MAX_DECODE_QUEUE || this.framesAhead() >= MAX_FRAMES_AHEAD) {
          await this.changed();
          continue;
        }
        const i = this.feed;
        const s = this.samples[i]!;
        const data = await this.loader.sample(i);
        if (generation !== this.generation || d.state !== 'configured') break;
        d.decode(new EncodedVideoChunk({ type: s.key ? 'key' : 'delta', timestamp: s.pts, duration: s.duration, data }));
        this.feed = i + 1;
        if (s.pts > this.maxFedPts) this.maxFedPts = s.pts;
      }
    } catch (error) {
      if (generation === this.generation && !this.decodeError) this.decodeError = error;
      this.notify();
    } finally {
      this.pumping = false;
    }
    // A seek during a sample's read ended this loop; the new decoder needs its own.
    if (generation !== this.generation) void this.pump();
  }

  private framesAhead(): number {
    let n = 0;
    for (const f of this.frames) if (f.timestamp > this.lastTick) n++;
    return n;
  }

  private ended(): boolean {
    return this.feed >= this.samples.length && this.flushed;
  }

  // The frame shown at t microseconds; a copy the caller closes.
  async tick(t: number): Promise<ReaderTick> {
    if (this.samples.length === 0) return { state: 'done' };
    const at = Math.min(Math.max(0, t), this.durationUs - 1);
    const behind = at < this.lastTick && !(this.frames[0] && this.frames[0].timestamp <= at);
    const farAhead = at - Math.max(0, this.maxFedPts) > SEEK_AHEAD_US && this.keyBefore(at) > this.feed;
    if (!this.decoder || behind || farAhead) this.start(this.keyBefore(at));
    this.lastTick = at;
    // Fewer frames are ahead now: a feeder waiting for room may go on.
    this.notify();
    for (;;) {
      if (this.decodeError) throw this.decodeError;
      if (this.frames.some((f) => f.timestamp > at)) break;
      if (this.ended()) break;
      const changed = this.changed();
      void this.pump();
      await changed;
    }
    // Drop everything before the frame on screen, then let the decoder run on.
    let shown = -1;
    for (let i = 0; i < this.frames.length; i++) if (this.frames[i]!.timestamp <= at) shown = i;
    if (shown > 0) for (const f of this.frames.splice(0, shown)) f.close();
    this.notify();
    void this.pump();
    const first = this.frames[0];
    if (!first) return { state: 'done' };
    return { video: first.clone(), state: shown >= 0 && t >= this.durationUs ? 'done' : 'success' };
  }

  destroy(): void {
    this.generation++;
    this.closeFrames();
    if (this.decoder && this.decoder.state !== 'closed') this.decoder.close();
    this.decoder = null;
    this.notify();
  }
}

// Opens a capture file served by the asset route, reading only what it needs
// (indexed first or last, or fragmented as a cut-short capture leaves it); a
// WebM (an older capture's webcam) is indexed by its own walk.
export async function openMp4Reader(url: string): Promise<Mp4Reader> {
  const source = await urlByteSource(url);
  if (isWebm(await source.read(0, 4))) return Mp4Reader.fromIndex(await readWebmIndex(source), source);
  return Mp4Reader.fromIndex(await readMp4Index(source), source);
}
