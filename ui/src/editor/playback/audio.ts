// The editor's audio graph: one audio context for the page, and a gain node per
// recorded track so a segment can mute or amplify it (up to four times).
//
//   sharedAudioContext, resumeAudioContext, GainController, createGainController
//   gainTarget, setGain, applySegmentVolumes, applyPlaybackRate
import type { SegmentAudio } from '../timeline/types';

let context: AudioContext | null = null;

export function sharedAudioContext(): AudioContext {
  if (!context || context.state === 'closed') context = new AudioContext();
  return context;
}

export async function resumeAudioContext(): Promise<void> {
  const ctx = sharedAudioContext();
  if (ctx.state === 'suspended') await ctx.resume();
}

export interface GainController {
  context: AudioContext;
  source: MediaElementAudioSourceNode;
  gainNode: GainNode;
  element: HTMLMediaElement;
}

// A media element can feed one source node in its life; a second would throw.
const connected = new WeakSet<HTMLMediaElement>();

export function createGainController(element: HTMLMediaElement | null): GainController | null {
  if (!element) return null;
  if (connected.has(element)) {
    console.warn('[AudioVolumeControl] Audio element already connected to AudioContext');
    return null;
  }
  try {
    const ctx = sharedAudioContext();
    const source = ctx.createMediaElementSource(element);
    const gainNode = ctx.createGain();
    gainNode.gain.value = 1;
    source.connect(gainNode);
    gainNode.connect(ctx.destination);
    connected.add(element);
    return { context: ctx, source, gainNode, element };
  } catch (error) {
    console.error('[AudioVolumeControl] Failed to create gain controller:', error);
    return null;
  }
}

export const MAX_GAIN = 4;

export function gainTarget(volume: number | undefined, muted: boolean | undefined): number {
  if (muted) return 0;
  const v = typeof volume === 'number' && Number.isFinite(volume) ? volume : 1;
  return Math.min(MAX_GAIN, Math.max(0, v));
}

export function setGain(gainNode: GainNode | null | undefined, volume: number | undefined, muted: boolean | undefined): void {
  if (!gainNode) return;
  gainNode.gain.setTargetAtTime(gainTarget(volume, muted), gainNode.context.currentTime, 0.01);
}

export function applySegmentVolumes(
  audio: Partial<SegmentAudio> | null | undefined,
  systemGain: GainController | null,
  micGain: GainController | null,
): void {
  setGain(systemGain?.gainNode, audio?.systemVolume, audio?.systemMuted);
  setGain(micGain?.gainNode, audio?.micVolume, audio?.micMuted);
}

export function applyPlaybackRate(speed: number | undefined, ...players: (HTMLMediaElement | null | undefined)[]): void {
  const rate = typeof speed === 'number' && Number.isFinite(speed) && speed > 0 ? speed : 1;
  for (const p of players) if (p && p.playbackRate !== rate) p.playbackRate = rate;
}
