// The preview's click-sound player without React: it decodes the chosen sound
// once per type change, and on every frame of playback turns the playhead
// into source time, asks `detectPressStart`, and starts the sound through a
// gain node. A jump back of more than 0.5 s (a seek or a loop) lets the
// presses in between play again.
//
//   ClickSoundPlayer
import { clickSoundById, detectPressStart, playheadSourceTime } from './clickSounds';
import type { VideoSegment } from '../timeline/types';

const REWIND = 0.5;

export interface ClickSoundSamples {
  timestamp: number;
  button_pressed: boolean;
}

export class ClickSoundPlayer {
  private context: AudioContext | null = null;
  private buffer: AudioBuffer | null = null;
  private loadToken = 0;
  private lastPlayed = -1;
  private previousSource = -Infinity;
  private segments: VideoSegment[] = [];

  samples: readonly ClickSoundSamples[] = [];
  volume = 0.5;

  constructor(
    private readonly makeContext: () => AudioContext = () => new AudioContext(),
    private readonly fetchBytes: (url: string) => Promise<ArrayBuffer> = async (url) => (await fetch(url)).arrayBuffer(),
  ) {}

  get ready(): boolean {
    return this.buffer !== null;
  }

  setSegments(segments: readonly VideoSegment[]): void {
    this.segments = [...segments].sort((a, b) => a.startTime - b.startTime);
  }

  async load(type: string): Promise<void> {
    const token = ++this.loadToken;
    const sound = type === 'none' ? undefined : clickSoundById(type);
    if (!sound) {
      this.buffer = null;
      return;
    }
    try {
      this.context ??= this.makeContext();
      const bytes = await this.fetchBytes(sound.url);
      const buffer = await this.context.decodeAudioData(bytes);
      if (token === this.loadToken) this.buffer = buffer;
    } catch (error) {
      if (token !== this.loadToken) return;
      console.error('Failed to decode click sound:', error);
      this.buffer = null;
    }
  }

  // Playback stopped: the next start may play a press again.
  stopped(): void {
    this.lastPlayed = -1;
    this.previousSource = -Infinity;
  }

  // One animation frame of playback at timeline time t; answers the press played, if any.
  tick(timelineTime: number): number | null {
    if (!this.buffer || !this.context) return null;
    const v = playheadSourceTime(this.segments, timelineTime);
    if (v < this.previousSource - REWIND) this.lastPlayed = -1;
    this.previousSource = v;
    const press = detectPressStart(this.samples, v, this.lastPlayed);
    if (press === null) return null;
    this.lastPlayed = press;
    this.play();
    return press;
  }

  private play(): void {
    const context = this.context!;
    if (context.state === 'suspended') void context.resume();
    const source = context.createBufferSource();
    source.buffer = this.buffer;
    const gain = context.createGain();
    gain.gain.value = this.volume;
    source.connect(gain);
    gain.connect(context.destination);
    source.start();
  }

  close(): void {
    this.loadToken++;
    this.buffer = null;
    void this.context?.close();
    this.context = null;
  }
}
