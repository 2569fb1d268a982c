// The editor's audio graph: one audio context for the page, and a gain node per
// recorded track so a segment can mute or amplify it (up to four times).
//
//   sharedAudioContext, AUDIO_RESUME_WAIT_MS, SoundStart, resumeAudioContext
//   GainController, createGainController, gainTarget, setGain, applySegmentVolumes, applyPlaybackRate
import type { SegmentAudio } from '../timeline/types';
import { settleWithin } from './settleWithin';

let context: AudioContext | null = null;

export function sharedAudioContext(): AudioContext {
  if (!context || context.state === 'closed') context = new AudioContext();
  return context;
}

// How long a start waits for the browser's sound output. Past it the picture
// plays without sound rather than not at all.
export const AUDIO_RESUME_WAIT_MS = 2000;

// running: the sound plays. awaitingGesture: the page has had no click or key
// yet, and the browser opens no sound output before one; the first one resumes
// it. unavailable: the output did not start in time (no sound server, or the
// browser's audio service is stuck).
export type SoundStart = 'running' | 'awaitingGesture' | 'unavailable';

// A suspended context's resume() settles only once the context runs, and before
// the page's first user gesture the browser never lets it run: awaiting it then
// would wait forever.
function pageHasBeenActivated(): boolean {
  const activation = (globalThis.navigator as { userActivation?: { hasBeenActive: boolean } } | undefined)?.userActivation;
  return activation ? activation.hasBeenActive : true;
}

const isRunning = (ctx: AudioContext) => ctx.state === 'running';

let gestureListener: (() => void) | null = null;

function resumeOnFirstGesture(ctx: AudioContext): void {
  if (gestureListener || typeof window === 'undefined') return;
  const events = ['pointerdown', 'keydown'] as const;
  const capture = { capture: true };
  const resume = () => {
    for (const name of events) window.removeEventListener(name, resume, capture);
    gestureListener = null;
    if (ctx.state === 'suspended') ctx.resume().catch(() => undefined);
  };
  gestureListener = resume;
  for (const name of events) window.addEventListener(name, resume, capture);
}

export async function resumeAudioContext(waitMs = AUDIO_RESUME_WAIT_MS): Promise<SoundStart> {
  let ctx: AudioContext;
  try {
    ctx = sharedAudioContext();
  } catch {
    // No graph: the tracks were never routed through one and play by themselves.
    return 'running';
  }
  if (isRunning(ctx)) return 'running';
  if (!pageHasBeenActivated()) {
    resumeOnFirstGesture(ctx);
    return 'awaitingGesture';
  }
  const resumed = await settleWithin(ctx.resume().then(() => true, () => false), waitMs, false);
  return resumed && isRunning(ctx) ? 'running' : 'unavailable';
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
