import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { VideoSegment } from '../timeline/types';
import { AUDIO_RESUME_WAIT_MS } from './audio';
import { PLAY_START_WAIT_MS, PlaybackController, type PlaybackMedia } from './playbackController';

// A video element whose seeks end when the test says: the start's wait for its
// seek is where a dialog's stop can arrive.
class SeekHeldVideo extends EventTarget {
  paused = true;
  ended = false;
  playbackRate = 1;
  plays = 0;
  private time = 0;
  get currentTime(): number {
    return this.time;
  }
  set currentTime(t: number) {
    this.time = t;
  }
  finishSeek(): void {
    this.dispatchEvent(new Event('seeked'));
  }
  play(): Promise<void> {
    this.plays++;
    this.paused = false;
    this.dispatchEvent(new Event('play'));
    return Promise.resolve();
  }
  pause(): void {
    this.paused = true;
    this.dispatchEvent(new Event('pause'));
  }
}

const segment = { id: 's1', startTime: 0, endTime: 2, sourceStart: 0, sourceEnd: 2, speed: 1 } as unknown as VideoSegment;

// Failures reported throw, unless the test records them to look at.
function controllerOver(video: SeekHeldVideo, { recordReports = false } = {}) {
  const playing: boolean[] = [];
  const notices: (string | null)[] = [];
  const reported: string[] = [];
  let drawn = 0;
  const media: PlaybackMedia = {
    video: video as unknown as HTMLVideoElement,
    systemAudio: { element: null, offset: 0 },
    micAudio: { element: null, offset: 0 },
    webcam: { element: null, offset: 0 },
    music: null,
    musicDuration: 0,
    mediaReady: true,
    segments: [segment],
    textSegments: [],
  };
  const controller = new PlaybackController(media, {
    timeRef: { current: 0 },
    renderFrame: () => {
      drawn++;
    },
    updatePlayhead: () => {},
    setIsPlaying: (p) => playing.push(p),
    reportError: (e, context) => {
      if (!recordReports) throw e;
      reported.push(context);
    },
    notify: (n) => notices.push(n),
  });
  return { controller, playing, notices, reported, draws: () => drawn };
}

const turn = () => new Promise((r) => setTimeout(r, 0));

// Animation frames that run when the test says, at the time it gives.
function heldAnimationFrames(): (now: number) => void {
  let frames: FrameRequestCallback[] = [];
  beforeEach(() => {
    frames = [];
    vi.stubGlobal('requestAnimationFrame', (f: FrameRequestCallback) => frames.push(f));
    vi.stubGlobal('cancelAnimationFrame', () => {});
  });
  afterEach(() => vi.unstubAllGlobals());
  return (now) => {
    for (const f of frames.splice(0)) f(now);
  };
}

describe('a stop while playback is still starting', () => {
  beforeEach(() => {
    vi.stubGlobal('requestAnimationFrame', () => 1);
    vi.stubGlobal('cancelAnimationFrame', () => {});
  });
  afterEach(() => vi.unstubAllGlobals());

  it.each([
    ['stop', (c: PlaybackController) => c.stop()],
    ['pause', (c: PlaybackController) => c.pause()],
  ])('%s during the start leaves the video paused and playback off', async (_, halt) => {
    const video = new SeekHeldVideo();
    const { controller, playing } = controllerOver(video);
    const started = controller.start();
    await turn();
    halt(controller);
    video.finishSeek();
    await started;
    expect(video.plays).toBe(0);
    expect(video.paused).toBe(true);
    expect(controller.playing).toBe(false);
    expect(playing).not.toContain(true);
  });

  it('a start asked for after the stop plays, the overtaken one not holding it back', async () => {
    const video = new SeekHeldVideo();
    const { controller } = controllerOver(video);
    const first = controller.start();
    await turn();
    controller.stop();
    const second = controller.start();
    await turn();
    video.finishSeek();
    await Promise.all([first, second]);
    expect(video.plays).toBe(1);
    expect(controller.playing).toBe(true);
  });
});

// The browser's audio context as the shell's browser gives it: suspended until
// resumed, and a resume that settles only once the context may run (a user
// gesture first), or never when its audio output is stuck.
class HeldAudioContext {
  static made: HeldAudioContext[] = [];
  static running = false;
  state: AudioContextState = HeldAudioContext.running ? 'running' : 'suspended';
  resumes = 0;
  private waiting: (() => void)[] = [];
  constructor() {
    HeldAudioContext.made.push(this);
  }
  resume(): Promise<void> {
    this.resumes++;
    return new Promise((resolve) => this.waiting.push(resolve));
  }
  run(): void {
    this.state = 'running';
    for (const resolve of this.waiting.splice(0)) resolve();
  }
}

// Plays only when told: a decoder that has not delivered a frame yet.
class PlayHeldVideo extends SeekHeldVideo {
  private plain = false;
  override play(): Promise<void> {
    if (this.plain) return super.play();
    this.plays++;
    this.paused = false;
    this.dispatchEvent(new Event('play'));
    return new Promise(() => {});
  }
  playNormally(): void {
    this.plain = true;
  }
}

describe('a start never waits on the browser for ever', () => {
  let page: EventTarget;
  let activated: boolean;
  beforeEach(() => {
    vi.useFakeTimers();
    vi.stubGlobal('requestAnimationFrame', () => 1);
    vi.stubGlobal('cancelAnimationFrame', () => {});
    vi.stubGlobal('AudioContext', HeldAudioContext);
    page = new EventTarget();
    activated = true;
    vi.stubGlobal('window', page);
    vi.stubGlobal('navigator', { userActivation: { get hasBeenActive() { return activated; } } });
  });
  afterEach(() => {
    // The page's one context is made anew once the old one is closed.
    for (const ctx of HeldAudioContext.made.splice(0)) ctx.state = 'closed';
    HeldAudioContext.running = false;
    vi.useRealTimers();
    vi.unstubAllGlobals();
  });

  it('an audio output that never starts: the picture plays, the window says there is no sound, and Play works again', async () => {
    const video = new SeekHeldVideo();
    const { controller, notices } = controllerOver(video);
    const started = controller.start();
    await vi.advanceTimersByTimeAsync(AUDIO_RESUME_WAIT_MS);
    video.finishSeek();
    await started;
    expect(controller.playing).toBe(true);
    expect(video.paused).toBe(false);
    expect(notices).toEqual(['soundUnavailable']);
    controller.pause();
    const again = controller.start();
    await vi.advanceTimersByTimeAsync(AUDIO_RESUME_WAIT_MS);
    video.finishSeek();
    await again;
    expect(video.plays).toBe(2);
  });

  it('before the first click the start plays at once, and the first gesture opens the sound', async () => {
    activated = false;
    const video = new SeekHeldVideo();
    const { controller, notices } = controllerOver(video);
    const started = controller.start();
    await vi.advanceTimersByTimeAsync(0);
    video.finishSeek();
    await started;
    expect(controller.playing).toBe(true);
    expect(notices).toEqual([null]);
    const [ctx] = HeldAudioContext.made;
    expect(ctx!.resumes).toBe(0);
    activated = true;
    page.dispatchEvent(new Event('pointerdown'));
    expect(ctx!.resumes).toBe(1);
    page.dispatchEvent(new Event('keydown'));
    expect(ctx!.resumes).toBe(1);
  });

  it('a resumed output plays with sound and clears an earlier notice', async () => {
    const video = new SeekHeldVideo();
    const { controller, notices } = controllerOver(video);
    const started = controller.start();
    await vi.advanceTimersByTimeAsync(0);
    HeldAudioContext.made[0]!.run();
    await vi.advanceTimersByTimeAsync(0);
    video.finishSeek();
    await started;
    expect(controller.playing).toBe(true);
    expect(notices).toEqual([null]);
  });

  it('a play that never comes ends the start with a notice and a report; the next start plays', async () => {
    HeldAudioContext.running = true;
    const video = new PlayHeldVideo();
    const { controller, notices, reported } = controllerOver(video, { recordReports: true });
    const started = controller.start();
    await vi.advanceTimersByTimeAsync(0);
    video.finishSeek();
    await vi.advanceTimersByTimeAsync(PLAY_START_WAIT_MS);
    await started;
    expect(controller.playing).toBe(false);
    expect(video.paused).toBe(true);
    expect(notices).toEqual(['playbackFailed']);
    expect(reported).toEqual(['v2_editor_play']);
    video.playNormally();
    const again = controller.start();
    await vi.advanceTimersByTimeAsync(0);
    video.finishSeek();
    await again;
    expect(controller.playing).toBe(true);
    expect(notices.at(-1)).toBeNull();
  });
});

describe('a pause is shown at once', () => {
  const runFrames = heldAnimationFrames();

  it('while the loop back to the start still seeks', async () => {
    const video = new SeekHeldVideo();
    const { controller, playing } = controllerOver(video);
    const started = controller.start();
    await turn();
    video.finishSeek();
    await started;
    expect(playing.at(-1)).toBe(true);
    // The source runs past the last segment: playback seeks back to its start,
    // and the seek has not landed when the user pauses.
    video.currentTime = 2.5;
    runFrames(1000);
    video.currentTime = 2.5;
    runFrames(1016);
    controller.pause();
    expect(controller.playing).toBe(false);
    expect(playing.at(-1)).toBe(false);
  });
});

describe('the frame loop draws what changed', () => {
  const runFrames = heldAnimationFrames();

  it('an animation frame at the same moment draws nothing, a presented video frame always draws', async () => {
    const video = new SeekHeldVideo();
    const { controller, draws } = controllerOver(video);
    const started = controller.start();
    await turn();
    video.finishSeek();
    await started;
    video.currentTime = 0.5;
    runFrames(1000);
    const first = draws();
    runFrames(1016);
    runFrames(1033);
    expect(draws()).toBe(first);
    video.currentTime = 0.55;
    runFrames(1050);
    expect(draws()).toBe(first + 1);
    // Driven by the video's frames: each one the browser presents is drawn,
    // even where the clock reads the same.
    const presented: Array<(now: number) => void> = [];
    Object.assign(video, { requestVideoFrameCallback: (f: (now: number) => void) => presented.push(f), cancelVideoFrameCallback: () => {} });
    runFrames(1066);
    const before = draws();
    for (const now of [1083, 1100, 1116]) {
      expect(presented).toHaveLength(1);
      presented.splice(0)[0]!(now);
    }
    expect(draws()).toBe(before + 3);
    controller.pause();
  });
});
