// Playback's media and hooks as the page's store, the editor's views and the
// crash reporter give them.
import { atom, type Atom, type createStore } from 'jotai';
import { reportError } from '../../diagnostics/crashReport';
import {
  micAudioOffsetCell, microphoneElement, microphoneGain, musicDuration, musicElement, systemAudioElement, systemAudioOffsetCell,
  systemGain, webcamOffsetCell, webcamVideoElement,
} from '../state/cells';
import type { TimelineTextSegment, VideoSegment } from '../timeline/types';
import type { GainController } from './audio';
import type { PlaybackHooks, PlaybackMedia, PlaybackNotice } from './playbackController';

type Store = ReturnType<typeof createStore>;

// The side tracks' cells in one value that changes with any of them, so the
// view can hand playback their new state.
const SIDE_CELLS: readonly Atom<unknown>[] = [
  systemAudioElement, microphoneElement, webcamVideoElement, systemGain, microphoneGain, systemAudioOffsetCell,
  micAudioOffsetCell, webcamOffsetCell, musicElement, musicDuration,
];
export const playbackSideMedia = atom((get) => SIDE_CELLS.map((cell) => get(cell)));

export interface PlaybackMain {
  video: HTMLVideoElement | null;
  mediaReady: boolean;
  segments: VideoSegment[];
  textSegments: TimelineTextSegment[];
}

export function corePlaybackMedia(store: Store, main: PlaybackMain): PlaybackMedia {
  return {
    video: main.video,
    systemAudio: { element: store.get(systemAudioElement), offset: store.get(systemAudioOffsetCell), gain: store.get(systemGain) as GainController | null },
    micAudio: { element: store.get(microphoneElement), offset: store.get(micAudioOffsetCell), gain: store.get(microphoneGain) as GainController | null },
    webcam: { element: store.get(webcamVideoElement), offset: store.get(webcamOffsetCell) },
    music: store.get(musicElement),
    musicDuration: store.get(musicDuration),
    mediaReady: main.mediaReady,
    segments: main.segments,
    textSegments: main.textSegments,
  };
}

// The timeline's drawing of the playhead, when it is mounted.
export interface PlayheadView {
  updatePlayhead(time: number): void;
  clearHoverState(): void;
}

export interface CorePlaybackParts {
  recordingId: string;
  timeRef: { current: number };
  renderFrame(): void;
  timeline(): PlayheadView | null;
  setIsPlaying(playing: boolean): void;
  notify(notice: PlaybackNotice | null): void;
}

export function corePlaybackHooks(parts: CorePlaybackParts): PlaybackHooks {
  return {
    timeRef: parts.timeRef,
    renderFrame: parts.renderFrame,
    updatePlayhead: (time) => parts.timeline()?.updatePlayhead(time),
    setIsPlaying: parts.setIsPlaying,
    clearHoverPreview: () => parts.timeline()?.clearHoverState(),
    reportError: (error, context) => reportError(error, context, { recordingId: parts.recordingId }),
    notify: parts.notify,
  };
}
