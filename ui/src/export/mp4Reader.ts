// Frames of a capture by time, for the export's frame loop: the MP4 is
// demuxed with mp4box and decoded with WebCodecs. Captures come from libx264
// with B-frames, so samples go in in decode order and the decoded frames are
// kept sorted by presentation time; `tick(t)` answers the frame on screen at t.
// Times are microseconds from the first presented frame (what the <video>
// element shows at 0, once the encoder's start delay is taken out).
//
//   ReaderTick, Mp4Reader, openMp4Reader, yieldToEventLoop
import { createFile, DataStream, Endianness, MP4BoxBuffer, type Sample } from 'mp4box';

export interface ReaderTick {
  video?: VideoFrame;
  state: 'success' | 'done';
}

interface EncodedSample {
  pts: number;
  duration: number;
  key: boolean;
  data: Uint8Array;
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

// A jump forward further than this seeks to a key frame instead of decoding through.
const SEEK_AHEAD_US = 2_000_000;
const MAX_DECODE_QUEUE = 8;

export class Mp4Reader {
  private decoder: VideoDecoder | null = null;
  private frames: VideoFrame[] = [];
  private feed = 0;
  private flushed = false;
  private decodeError: unknown = null;
  private lastTick = -1;

  private constructor(
    private readonly samples: EncodedSample[],
    private readonly config: VideoDecoderConfig,
    readonly width: number,
    readonly height: number,
    readonly durationUs: number,
  ) {}

  static async open(data: ArrayBuffer): Promise<Mp4Reader> {
    const file = createFile();
    const collected: Sample[] = [];
    let info: { id: number; codec: string; width: number; height: number; nb_samples: number } | null = null;
    let failure: unknown = null;
    file.onError = (_module: string, message: string) => {
      failure = new Error(message);
    };
    file.onReady = (movie) => {
      const track = movie.videoTracks[0];
      if (!track) return;
      info = { id: track.id, codec: track.codec, width: track.video?.width ?? track.track_width, height: track.video?.height ?? track.track_height, nb_samples: track.nb_samples };
      file.setExtractionOptions(track.id, null, { nbSamples: Math.max(1, track.nb_samples) });
      file.start();
    };
    file.onSamples = (_id, _user, samples) => {
      collected.push(...samples);
    };
    file.appendBuffer(MP4BoxBuffer.fromArrayBuffer(data, 0), true);
    file.flush();
    if (failure) throw failure;
    if (!info) throw new Error('No video track in the file');
    const track = info as { id: number; codec: string; width: number; height: number };
    const description = avcDescription(file, track.id);
    const first = Math.min(...collected.map((s) => s.cts));
    const samples = collected.map((s) => ({
      pts: Math.round(((s.cts - first) * 1_000_000) / s.timescale),
      duration: Math.round((s.duration * 1_000_000) / s.timescale),
      key: s.is_sync,
      data: s.data!,
    }));
    const end = samples.reduce((m, s) => Math.max(m, s.pts + s.duration), 0);
    const config: VideoDecoderConfig = {
      codec: track.codec,
      codedWidth: track.width,
      codedHeight: track.height,
      hardwareAcceleration: 'prefer-hardware',
      ...(description ? { description } : {}),
    };
    const support = await VideoDecoder.isConfigSupported(config).catch(() => ({ supported: false }));
    const usable = support.supported ? config : { ...config, hardwareAcceleration: 'no-preference' as const };
    return new Mp4Reader(samples, usable, track.width, track.height, end);
  }

  private start(fromSample: number): void {
    this.closeFrames();
    this.decoder?.close();
    this.decodeError = null;
    this.flushed = false;
    this.feed = fromSample;
    const decoder = new VideoDecoder({
      output: (frame) => this.keep(frame),
      error: (e) => {
        this.decodeError = e;
      },
    });
    decoder.configure(this.config);
    this.decoder = decoder;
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
    for (let i = 0; i < this.samples.length; i++) {
      const s = this.samples[i]!;
      if (s.key && s.pts <= t) best = i;
    }
    return best;
  }

  private fedPts(): number {
    let max = -1;
    for (let i = 0; i < this.feed; i++) max = Math.max(max, this.samples[i]!.pts);
    return max;
  }

  private async waitForRoom(): Promise<void> {
    const d = this.decoder!;
    while (d.decodeQueueSize > MAX_DECODE_QUEUE && d.state === 'configured') {
      await new Promise<void>((resolve) => d.addEventListener('dequeue', () => resolve(), { once: true }));
    }
  }

  // The frame shown at t microseconds; a copy the caller closes.
  async tick(t: number): Promise<ReaderTick> {
    if (this.samples.length === 0) return { state: 'done' };
    const at = Math.min(Math.max(0, t), this.durationUs - 1);
    const behind = at < this.lastTick && !(this.frames[0] && this.frames[0].timestamp <= at);
    const farAhead = at - Math.max(0, this.fedPts()) > SEEK_AHEAD_US && this.keyBefore(at) > this.feed;
    const needSeek = !this.decoder || behind || farAhead;
    if (needSeek) this.start(this.keyBefore(at));
    this.lastTick = at;
    const d = this.decoder!;
    for (;;) {
      if (this.decodeError) throw this.decodeError;
      if (this.frames.some((f) => f.timestamp > at)) break;
      if (this.feed < this.samples.length) {
        await this.waitForRoom();
        const s = this.samples[this.feed++]!;
        d.decode(new EncodedVideoChunk({ type: s.key ? 'key' : 'delta', timestamp: s.pts, duration: s.duration, data: s.data }));
        if (this.feed % 4 === 0) await yieldToEventLoop();
        continue;
      }
      if (!this.flushed) {
        await d.flush();
        this.flushed = true;
        continue;
      }
      break;
    }
    // Drop everything before the frame on screen.
    let shown = -1;
    for (let i = 0; i < this.frames.length; i++) if (this.frames[i]!.timestamp <= at) shown = i;
    if (shown < 0) {
      const first = this.frames[0];
      return first ? { video: first.clone(), state: 'success' } : { state: 'done' };
    }
    for (const f of this.frames.splice(0, shown)) f.close();
    return { video: this.frames[0]!.clone(), state: t >= this.durationUs ? 'done' : 'success' };
  }

  destroy(): void {
    this.closeFrames();
    if (this.decoder && this.decoder.state !== 'closed') this.decoder.close();
    this.decoder = null;
  }
}

function avcDescription(file: ReturnType<typeof createFile>, trackId: number): Uint8Array | undefined {
  const trak = file.getTrackById(trackId);
  for (const entry of trak.mdia.minf.stbl.stsd.entries) {
    const box = (entry as unknown as Record<string, { write(s: DataStream): void } | undefined>).avcC
      ?? (entry as unknown as Record<string, { write(s: DataStream): void } | undefined>).hvcC;
    if (box) {
      const stream = new DataStream(undefined, 0, Endianness.BIG_ENDIAN);
      box.write(stream);
      return new Uint8Array(stream.buffer, 8);
    }
  }
  return undefined;
}

// Fetches a capture file through the asset route and opens it.
export async function openMp4Reader(url: string): Promise<Mp4Reader> {
  const res = await fetch(url);
  if (!res.ok || !res.body) throw new Error(`Failed to fetch video file: ${res.statusText || res.status}`);
  return Mp4Reader.open(await res.arrayBuffer());
}
