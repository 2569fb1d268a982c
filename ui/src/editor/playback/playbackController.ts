// Plays the edit rather than the file. One hidden video element holds the
// source; each frame step finds where the source is on the timeline, seeks at
// every cut, runs gaps and trailing text on the wall clock with the video
// paused, and starts over at the end. The recorded side tracks (two audio
// files, the webcam) follow by the one sync rule: at source time t a track is
// at t - its offset, and has not started while that is negative. They are only
// corrected when more than 0.15 s off, so they do not stutter.
//
// The browser is never waited on without a bound (the audio output, the seek,
// the play): a start that cannot happen says so through the hooks' notice.
//
//   PlaybackMedia, PlaybackNotice, PlaybackHooks, PlaybackController, the tolerances
import { trackPositionAt } from '../state/trackOffsets';
import {
  buildSegmentIndex, findSegmentBySourceTime, isSourceJump, sourceEndOf, sourceStartOf, sourceTimeAt, speedOf,
} from '../timeline/timeMapping';
import type { SegmentIndex, TimelineTextSegment, VideoSegment } from '../timeline/types';
import { applyPlaybackRate, applySegmentVolumes, resumeAudioContext, type GainController } from './audio';
import { settleWithin } from './settleWithin';

export const RESYNC_TOLERANCE = 0.15;
export const SEEK_REACHED = 0.1;
export const SEGMENT_END_MARGIN = 0.05;
export const FOLLOW_TOLERANCE = 0.01;
export const START_SEEK_WAIT_MS = 1000;
export const START_PAUSE_MS = 50;
// A loaded machine may take seconds to decode the first frames; a play still
// pending past this never came.
export const PLAY_START_WAIT_MS = 8000;

export interface SideTrack {
  element: HTMLMediaElement | null;
  offset: number;
  gain?: GainController | null;
}

// What playback reads each step; the editor root keeps these current.
export interface PlaybackMedia {
  video: HTMLVideoElement | null;
  systemAudio: SideTrack;
  micAudio: SideTrack;
  webcam: SideTrack;
  music: HTMLAudioElement | null;
  musicDuration: number;
  mediaReady: boolean;
  segments: readonly VideoSegment[];
  textSegments: readonly TimelineTextSegment[];
}

// What the window tells the user about a start: the picture plays without
// sound, or nothing could play. Null clears it.
export type PlaybackNotice = 'soundUnavailable' | 'playbackFailed';

export interface PlaybackHooks {
  timeRef: { current: number };
  renderFrame(): void;
  updatePlayhead(t: number): void;
  setIsPlaying(playing: boolean): void;
  clearHoverPreview?(): void;
  reportError(error: unknown, context: string): void;
  notify?(notice: PlaybackNotice | null): void;
  now?(): number;
}

const visible = (s: TimelineTextSegment) => s.enabled !== false && typeof s.content === 'string' && s.content.trim() !== '';

function segmentAt(segments: readonly VideoSegment[], t: number): VideoSegment | null {
  return segments.find((s) => s.startTime <= t && t < s.endTime) ?? null;
}

export class PlaybackController {
  private media: PlaybackMedia;
  private index: SegmentIndex;
  private wanted = false;
  private lastStep = 0;
  private current: VideoSegment | null = null;
  private pendingSeek: number | null = null;
  private pausedByPlayback = false;
  // Running on the wall clock: a gap, or text after the last video.
  private clockOnly = false;
  private frameHandle: number | null = null;
  // What the last step drew: a step on the animation clock that would draw
  // the same moment of the same video position again draws nothing.
  private drawn: { t: number; h: number } | null = null;
  private rafHandle: number | null = null;
  private playheadHandle: number | null = null;
  private readonly volumes = new WeakMap<HTMLMediaElement, number>();
  private detach: (() => void) | null = null;
  // Counts the starts asked for and the pauses after them: a start whose number is
  // no longer the latest was overtaken by a pause (a dialog opened while it
  // seeked) and must not play.
  private startRequest = 0;
  // The number of the start under way, if any: only that start or a pause ends it.
  private startingRequest: number | null = null;

  private get starting(): boolean {
    return this.startingRequest !== null;
  }

  constructor(media: PlaybackMedia, private readonly hooks: PlaybackHooks) {
    this.media = media;
    this.index = buildSegmentIndex(media.segments);
    this.attach();
  }

  get playing(): boolean {
    return this.wanted;
  }

  // The root hands over fresh media and lists after every change.
  update(media: PlaybackMedia): void {
    const videoChanged = media.video !== this.media.video;
    const segmentsChanged = media.segments !== this.media.segments;
    this.media = media;
    if (segmentsChanged) this.index = buildSegmentIndex(media.segments);
    if (videoChanged) this.attach();
    if (!this.wanted && segmentsChanged) this.followWhilePaused();
    if (!this.wanted) this.applyVolumesAt(this.hooks.timeRef.current);
  }

  private now(): number {
    return this.hooks.now?.() ?? performance.now();
  }

  private sideTracks(): SideTrack[] {
    return [this.media.systemAudio, this.media.micAudio];
  }

  private applyVolumesAt(t: number): void {
    const seg = segmentAt(this.media.segments, t);
    if (seg) applySegmentVolumes(seg.audio, this.media.systemAudio.gain ?? null, this.media.micAudio.gain ?? null);
  }

  private followWhilePaused(): void {
    const video = this.media.video;
    const t = this.hooks.timeRef.current;
    const seg = segmentAt(this.media.segments, t);
    if (video && seg) video.currentTime = sourceTimeAt(seg, t);
    requestAnimationFrame(() => this.hooks.renderFrame());
  }

  toggle(): Promise<void> {
    if (this.wanted) {
      this.pause();
      return Promise.resolve();
    }
    return this.start();
  }

  async start(): Promise<void> {
    const video = this.media.video;
    if (!video || this.starting) return;
    if (!this.media.mediaReady) {
      console.warn('[V2Editor] Cannot start playback: media not ready');
      return;
    }
    const request = ++this.startRequest;
    this.startingRequest = request;
    try {
      await this.startAs(request, video);
    } finally {
      if (this.startingRequest === request) this.startingRequest = null;
    }
  }

  private async startAs(request: number, video: HTMLVideoElement): Promise<void> {
    const overtaken = () => request !== this.startRequest;
    const sound = await resumeAudioContext();
    if (overtaken()) return;
    if (sound === 'unavailable') {
      console.warn('[V2Editor] The sound output did not start; playing without sound');
      this.hooks.notify?.('soundUnavailable');
    }
    this.hooks.clearHoverPreview?.();
    let t = this.hooks.timeRef.current;
    let seg = segmentAt(this.media.segments, t);
    let source = 0;
    if (seg) source = sourceTimeAt(seg, t);
    else {
      seg = this.index.sortedByTimeline[0] ?? null;
      if (seg) {
        source = sourceStartOf(seg);
        t = seg.startTime;
      }
    }
    this.hooks.timeRef.current = t;
    const seeked = this.waitForSeek(video);
    video.currentTime = source;
    this.placeWebcam(source, true);
    this.placeMusic(t);
    await seeked;
    if (overtaken()) return;
    if (!video.paused) {
      this.pauseVideo(video);
      await new Promise((r) => setTimeout(r, START_PAUSE_MS));
      if (overtaken()) return;
    }
    this.lastStep = 0;
    this.current = null;
    this.pendingSeek = null;
    this.clockOnly = false;
    this.wanted = true;
    this.hooks.setIsPlaying(true);
    const speed = seg ? speedOf(seg) : 1;
    applyPlaybackRate(speed, video, this.media.systemAudio.element, this.media.micAudio.element, this.media.webcam.element);
    let played: 'played' | 'late';
    try {
      played = await settleWithin(video.play().then(() => 'played' as const), PLAY_START_WAIT_MS, 'late' as const);
    } catch (error) {
      // A pause while the video began to play ends that play: no failure.
      if (overtaken()) return;
      this.failStart(video, error);
      return;
    }
    if (overtaken()) {
      video.pause();
      return;
    }
    if (played === 'late') {
      this.failStart(video, new Error(`The video did not start playing within ${PLAY_START_WAIT_MS} ms`));
      return;
    }
    if (sound !== 'unavailable') this.hooks.notify?.(null);
    this.media.music?.play().catch(() => undefined);
  }

  private failStart(video: HTMLVideoElement, error: unknown): void {
    console.error('[V2Editor] Playback could not start:', error);
    this.hooks.reportError(error, 'v2_editor_play');
    this.wanted = false;
    this.cancelLoops();
    video.pause();
    this.hooks.setIsPlaying(false);
    this.hooks.notify?.('playbackFailed');
  }

  private waitForSeek(video: HTMLVideoElement): Promise<void> {
    return new Promise((resolve) => {
      const timer = setTimeout(done, START_SEEK_WAIT_MS);
      function done() {
        clearTimeout(timer);
        video.removeEventListener('seeked', done);
        resolve();
      }
      video.addEventListener('seeked', done);
    });
  }

  pause(): void {
    // A start still seeking ends there, and a later start need not wait for it.
    this.startRequest++;
    this.startingRequest = null;
    this.wanted = false;
    this.cancelLoops();
    // Said at once: a video already paused (a gap run on the clock) sends no
    // pause event, and one sent while a seek of playback's is pending is
    // ignored, which left the button on pause and the next press pausing again.
    this.pendingSeek = null;
    this.clockOnly = false;
    this.hooks.setIsPlaying(false);
    this.media.video?.pause();
    this.pauseSideTracks();
    this.media.music?.pause();
  }

  // Dialogs stop playback at once.
  stop(): void {
    this.pause();
  }

  seek(t: number): void {
    const seg = segmentAt(this.media.segments, t);
    const video = this.media.video;
    if (seg) {
      const s = sourceTimeAt(seg, t);
      if (video) video.currentTime = s;
      for (const track of this.sideTracks()) this.placeTrack(track, s);
      this.placeWebcam(s, false);
      this.current = seg;
    } else this.current = null;
    this.hooks.timeRef.current = t;
    this.placeMusic(t);
    requestAnimationFrame(() => {
      this.hooks.renderFrame();
      this.hooks.updatePlayhead(this.hooks.timeRef.current);
    });
  }

  private placeTrack(track: SideTrack, source: number): void {
    const el = track.element;
    if (!el) return;
    el.currentTime = Math.max(0, trackPositionAt(source, track.offset));
  }

  private placeWebcam(source: number, pause: boolean): void {
    const el = this.media.webcam.element;
    if (!el) return;
    if (pause && !el.paused) el.pause();
    el.currentTime = Math.max(0, trackPositionAt(source, this.media.webcam.offset));
  }

  private placeMusic(t: number): void {
    const music = this.media.music;
    if (music && this.media.musicDuration > 0) music.currentTime = t % this.media.musicDuration;
  }

  private pauseVideo(video: HTMLVideoElement): void {
    if (video.paused) return;
    this.pausedByPlayback = true;
    video.pause();
  }

  private pauseSideTracks(includeWebcam = true): void {
    for (const track of this.sideTracks()) {
      const el = track.element;
      if (el && !el.paused) {
        this.volumes.set(el, el.volume);
        el.pause();
      }
    }
    if (includeWebcam && this.media.webcam.element && !this.media.webcam.element.paused) this.media.webcam.element.pause();
  }

  private playTrack(el: HTMLMediaElement): void {
    el.volume = this.volumes.get(el) ?? 1;
    el.play().catch(() => undefined);
  }

  // Side tracks that have drifted are moved and start on a later step.
  private keepSideTracks(h: number): void {
    for (const track of this.sideTracks()) {
      const el = track.element;
      if (!el) continue;
      const p = trackPositionAt(h, track.offset);
      if (p >= 0 && el.paused) {
        if (Math.abs(el.currentTime - p) <= RESYNC_TOLERANCE) this.playTrack(el);
        else el.currentTime = p;
      } else if (p < 0 && !el.paused) el.pause();
      // A playing track falls behind a video that drops frames; past twice the
      // tolerance one seek costs less than the drift.
      else if (p >= 0 && !el.seeking && Math.abs(el.currentTime - p) > 2 * RESYNC_TOLERANCE) el.currentTime = p;
    }
    const cam = this.media.webcam.element;
    if (cam && cam.paused) {
      const p = Math.max(0, trackPositionAt(h, this.media.webcam.offset));
      if (Math.abs(cam.currentTime - p) <= RESYNC_TOLERANCE) cam.play().catch(() => undefined);
      else cam.currentTime = p;
    }
  }

  private repositionSideTracks(source: number, webcamToo: boolean): void {
    this.pauseSideTracks(webcamToo);
    for (const track of this.sideTracks()) this.placeTrack(track, source);
    if (webcamToo) this.placeWebcam(source, true);
  }

  private seekVideo(source: number): void {
    const video = this.media.video;
    if (!video) return;
    this.pendingSeek = source;
    video.currentTime = source;
  }

  private textCoversOrFollows(t: number): boolean {
    return this.media.textSegments.some((s) => visible(s) && s.endTime > t);
  }

  private laterSegmentAfter(t: number): boolean {
    return this.media.segments.some((s) => s.startTime > t);
  }

  // newFrame: called for a video frame the browser has just presented.
  private step = (now: number, newFrame = false): void => {
    this.frameHandle = null;
    this.rafHandle = null;
    const video = this.media.video;
    if (!video || !this.wanted) return;
    const dt = this.lastStep ? (now - this.lastStep) / 1000 : 0;
    this.lastStep = now;
    let t = this.hooks.timeRef.current + dt;
    let playing: VideoSegment | null = null;
    let h = video.currentTime;

    if (!this.clockOnly) {
      if (this.pendingSeek !== null) {
        if (Math.abs(video.currentTime - this.pendingSeek) < SEEK_REACHED) this.pendingSeek = null;
        else h = this.pendingSeek;
      }
      const found = findSegmentBySourceTime(this.index.sortedBySource, h);
      if (found) {
        playing = found.segment;
        t = found.timelineTime;
      } else if (this.current && h >= sourceEndOf(this.current) - FOLLOW_TOLERANCE) {
        const next = this.index.nextMap.get(this.current.id) ?? null;
        if (next && next.startTime <= this.current.endTime + FOLLOW_TOLERANCE) {
          this.seekVideo(sourceStartOf(next));
          this.repositionSideTracks(sourceStartOf(next), true);
          playing = next;
          t = next.startTime;
          h = sourceStartOf(next);
        }
      }
    }

    if (playing) t = this.stepInSegment(video, playing, h, t, now);
    else t = this.stepOnClock(video, t, now);

    this.hooks.timeRef.current = t;
    const at = { t, h: video.currentTime };
    if (newFrame || !this.drawn || this.drawn.t !== at.t || this.drawn.h !== at.h) {
      this.drawn = at;
      this.hooks.renderFrame();
    }
    this.schedule(playing !== null && !this.clockOnly ? playing : null);
  };

  private stepInSegment(video: HTMLVideoElement, playing: VideoSegment, h: number, t: number, now: number): number {
    const previous = this.current;
    if (previous?.id !== playing.id) {
      if (!previous) this.placeWebcam(h, false);
      else if (this.pendingSeek === null && (isSourceJump(previous, playing) || speedOf(previous) !== speedOf(playing))) {
        this.repositionSideTracks(h, isSourceJump(previous, playing));
      }
    }
    this.current = playing;
    const live = this.index.byId.get(playing.id) ?? playing;
    applySegmentVolumes(live.audio, this.media.systemAudio.gain ?? null, this.media.micAudio.gain ?? null);
    applyPlaybackRate(speedOf(live), video, this.media.systemAudio.element, this.media.micAudio.element, this.media.webcam.element);
    if (this.pendingSeek === null) {
      if (video.paused && !video.ended) video.play().catch(() => undefined);
      this.keepSideTracks(h);
    }
    const atEnd = h >= sourceEndOf(playing) - SEGMENT_END_MARGIN || video.ended;
    if (!atEnd) return t;
    const next = this.index.nextMap.get(playing.id) ?? null;
    const fileEnd = Number.isFinite(video.duration) ? video.duration : Infinity;
    if (next && next.startTime <= playing.endTime + FOLLOW_TOLERANCE && sourceStartOf(next) < fileEnd - FOLLOW_TOLERANCE) {
      if (isSourceJump(playing, next)) {
        this.seekVideo(sourceStartOf(next));
        this.repositionSideTracks(sourceStartOf(next), true);
        if (video.paused) video.play().catch(() => undefined);
      } else if (speedOf(playing) !== speedOf(next)) this.repositionSideTracks(h, false);
      return next.startTime;
    }
    if (!next && !this.textCoversOrFollows(playing.endTime)) return this.loop(now);
    // A later segment that does not follow directly, or text still to show.
    this.clockOnly = true;
    this.pauseVideo(video);
    this.pauseSideTracks();
    return playing.endTime;
  }

  private stepOnClock(video: HTMLVideoElement, t: number, now: number): number {
    this.pauseVideo(video);
    this.pauseSideTracks();
    const under = segmentAt(this.media.segments, t);
    if (under) {
      const s = sourceTimeAt(under, t);
      this.clockOnly = false;
      this.current = under;
      this.seekVideo(s);
      for (const track of this.sideTracks()) this.placeTrack(track, s);
      this.placeWebcam(s, false);
      if (video.paused) {
        video.play().catch(() => undefined);
        for (const track of this.sideTracks()) {
          if (track.element && trackPositionAt(s, track.offset) >= 0) this.playTrack(track.element);
        }
        this.media.webcam.element?.play().catch(() => undefined);
      }
      return t;
    }
    this.clockOnly = true;
    if (this.laterSegmentAfter(t) || this.textCoversOrFollows(t)) return t;
    return this.loop(now, true);
  }

  private loop(now: number, fromClock = false): number {
    this.lastStep = now;
    this.clockOnly = false;
    this.current = null;
    const first = this.index.sortedByTimeline[0];
    const video = this.media.video;
    if (first && video) {
      const s = sourceStartOf(first);
      this.seekVideo(s);
      this.repositionSideTracks(s, true);
      if (video.paused) video.play().catch(() => undefined);
      if (fromClock) this.media.music?.play().catch(() => undefined);
    }
    const music = this.media.music;
    if (music) music.currentTime = 0;
    requestAnimationFrame(() => this.hooks.updatePlayhead(0));
    return 0;
  }

  private schedule(playing: VideoSegment | null): void {
    if (!this.wanted) return;
    const video = this.media.video;
    const byFrames =
      playing && video && !video.paused && !video.ended && this.pendingSeek === null && speedOf(playing) <= 1 &&
      'requestVideoFrameCallback' in video;
    if (byFrames) this.frameHandle = video.requestVideoFrameCallback((n) => this.step(n, true));
    else this.rafHandle = requestAnimationFrame(this.step);
  }

  private cancelLoops(): void {
    const video = this.media.video;
    if (this.frameHandle !== null && video && 'cancelVideoFrameCallback' in video) video.cancelVideoFrameCallback(this.frameHandle);
    if (this.rafHandle !== null) cancelAnimationFrame(this.rafHandle);
    if (this.playheadHandle !== null) cancelAnimationFrame(this.playheadHandle);
    this.frameHandle = this.rafHandle = this.playheadHandle = null;
  }

  private playheadLoop = (): void => {
    this.playheadHandle = null;
    if (!this.wanted) return;
    this.hooks.updatePlayhead(this.hooks.timeRef.current);
    this.playheadHandle = requestAnimationFrame(this.playheadLoop);
  };

  private attach(): void {
    this.detach?.();
    this.detach = null;
    const video = this.media.video;
    if (!video) return;
    const onPlay = () => {
      this.wanted = true;
      this.hooks.setIsPlaying(true);
      this.cancelLoops();
      this.lastStep = 0;
      this.schedule(this.pendingSeek === null ? segmentAt(this.media.segments, this.hooks.timeRef.current) : null);
      this.playheadHandle = requestAnimationFrame(this.playheadLoop);
      if (this.pendingSeek === null && !this.clockOnly) {
        for (const track of this.sideTracks()) {
          const p = trackPositionAt(video.currentTime, track.offset);
          if (track.element && p >= 0) {
            track.element.currentTime = p;
            this.playTrack(track.element);
          }
        }
      }
    };
    const onPause = () => {
      if (this.pausedByPlayback) {
        this.pausedByPlayback = false;
        return;
      }
      if (video.ended || this.pendingSeek !== null || this.starting) return;
      this.wanted = false;
      this.hooks.setIsPlaying(false);
      this.lastStep = 0;
      this.cancelLoops();
      this.pauseSideTracks(false);
      this.media.music?.pause();
    };
    const onEnded = () => {
      if (this.wanted && this.rafHandle === null) this.rafHandle = requestAnimationFrame(this.step);
    };
    const onSeeked = () => {
      this.drawn = { t: this.hooks.timeRef.current, h: video.currentTime };
      this.hooks.renderFrame();
      this.hooks.updatePlayhead(this.hooks.timeRef.current);
      for (const track of this.sideTracks()) {
        const p = trackPositionAt(video.currentTime, track.offset);
        if (track.element && p >= 0) track.element.currentTime = p;
      }
    };
    const onRate = () => {
      for (const track of this.sideTracks()) {
        if (track.element && track.element.playbackRate !== video.playbackRate) track.element.playbackRate = video.playbackRate;
      }
    };
    const events: [string, () => void][] = [['play', onPlay], ['pause', onPause], ['ended', onEnded], ['seeked', onSeeked], ['ratechange', onRate]];
    for (const [name, fn] of events) video.addEventListener(name, fn);
    this.detach = () => {
      for (const [name, fn] of events) video.removeEventListener(name, fn);
    };
  }

  dispose(): void {
    this.wanted = false;
    this.cancelLoops();
    this.detach?.();
    this.detach = null;
  }
}
