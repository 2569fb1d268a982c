import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { VideoSegment } from '../timeline/types';
import { PlaybackController, type PlaybackMedia } from './playbackController';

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

function controllerOver(video: SeekHeldVideo) {
  const playing: boolean[] = [];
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
    renderFrame: () => {},
    updatePlayhead: () => {},
    setIsPlaying: (p) => playing.push(p),
    reportError: (e) => {
      throw e;
    },
  });
  return { controller, playing };
}

const turn = () => new Promise((r) => setTimeout(r, 0));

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
