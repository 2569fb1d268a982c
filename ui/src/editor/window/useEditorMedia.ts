// The capture's media for the editor window, loaded side by side when it opens:
// the source video, the zoom suggestions, the webcam, the track timings, the
// two recorded audio tracks with their gain controls, and their waveforms. The
// audio files are played and drawn through their asset addresses; whether they
// exist is asked with a size query.
import { useSetAtom, useStore } from 'jotai';
import { useEffect, useState } from 'react';
import { reportError } from '../../diagnostics/crashReport';
import { convertFileSrc } from '../../shell/assets';
import { invoke } from '../../shell/ipc';
import { captureFolderOf, siblingPath } from '../document/documentPath';
import type { ZoomRegion } from '../document/initialSegments';
import { createGainController } from '../playback/audio';
import {
  hasMicrophone, hasSystemAudio, hasWebcam, mainVideoElement, microphoneDuration, microphoneElement, microphoneGain,
  microphoneWaveform, musicElement, recordingFolder, recordingId as recordingIdCell, sourceDuration, systemAudioDuration,
  systemAudioElement, systemGain, systemWaveform, trackSync, waveformLoading, webcamDuration, webcamPath, webcamVideoElement,
} from '../state/cells';
import type { TrackSync } from '../state/trackOffsets';
import { generateWaveform } from './waveform';

async function fileExists(path: string, nonEmpty = false): Promise<boolean> {
  try {
    const size = await invoke('get_file_size', { path });
    return !nonEmpty || size > 0;
  } catch {
    return false;
  }
}

export interface EditorMedia {
  videoError: string | null;
  videoElementWidth: number;
  suggestions: ZoomRegion[];
  suggestionsDone: boolean;
}

function mediaErrorText(video: HTMLVideoElement): string {
  const e = video.error;
  if (!e) return 'unknown error';
  return e.message || `code ${e.code}`;
}

export function useEditorMedia(recordingId: string, videoPath: string): EditorMedia {
  const store = useStore();
  const [videoError, setVideoError] = useState<string | null>(null);
  const [videoElementWidth, setVideoElementWidth] = useState(0);
  const [suggestions, setSuggestions] = useState<ZoomRegion[]>([]);
  const [suggestionsDone, setSuggestionsDone] = useState(false);
  const setVideo = useSetAtom(mainVideoElement);

  // The source video.
  useEffect(() => {
    const video = document.createElement('video');
    // The capture's sound is its own tracks'. Muted, the picture may also play
    // before the page's first click, which the browser allows a muted video only.
    video.muted = true;
    video.crossOrigin = 'anonymous';
    video.preload = 'auto';
    video.playsInline = true;
    let gotMetadata = false;
    video.addEventListener('loadedmetadata', () => {
      gotMetadata = true;
      if (Number.isFinite(video.duration)) store.set(sourceDuration, video.duration);
      setVideoElementWidth(video.videoWidth);
    });
    video.addEventListener('error', () => {
      if (gotMetadata) return;
      console.error('[VideoEditorV2] Recording video failed to load:', video.error);
      reportError(new Error(`Recording video failed to load: ${mediaErrorText(video)}`), 'video_editor_load_video');
      setVideoError(mediaErrorText(video));
    });
    video.src = convertFileSrc(videoPath);
    setVideo(video);
    return () => {
      video.pause();
      video.removeAttribute('src');
      video.load();
      setVideo(null);
      store.set(sourceDuration, 0);
    };
  }, [videoPath, setVideo, store]);

  // Zoom suggestions, once per recording.
  useEffect(() => {
    let live = true;
    setSuggestionsDone(false);
    invoke('analyze_cursor', { recordingId })
      .then((regions) => live && setSuggestions(Array.isArray(regions) ? regions : []))
      .catch((error: unknown) => {
        reportError(error, 'v2_editor_analyze_cursor', { recordingId });
        if (live) setSuggestions([]);
      })
      .finally(() => live && setSuggestionsDone(true));
    return () => {
      live = false;
    };
  }, [recordingId]);

  // The webcam: "webcam.webm", else "webcam.mp4", when it holds something.
  useEffect(() => {
    let live = true;
    let element: HTMLVideoElement | null = null;
    store.set(hasWebcam, null);
    void (async () => {
      for (const name of ['webcam.webm', 'webcam.mp4']) {
        const path = siblingPath(videoPath, name);
        if (!(await fileExists(path, true))) continue;
        if (!live) return;
        store.set(hasWebcam, true);
        store.set(webcamPath, path);
        const cam = document.createElement('video');
        element = cam;
        cam.muted = true;
        cam.crossOrigin = 'anonymous';
        cam.preload = 'auto';
        cam.addEventListener('loadedmetadata', () => {
          if (Number.isFinite(cam.duration)) store.set(webcamDuration, cam.duration);
        });
        cam.addEventListener(
          'canplay',
          () => {
            cam.currentTime = 0;
            if (live) store.set(webcamVideoElement, cam);
          },
          { once: true },
        );
        cam.src = convertFileSrc(path);
        return;
      }
      if (live) store.set(hasWebcam, false);
    })();
    return () => {
      live = false;
      element?.pause();
      element?.removeAttribute('src');
      store.set(webcamVideoElement, null);
      store.set(hasWebcam, null);
      store.set(webcamDuration, 0);
    };
  }, [videoPath, store]);

  // Track timings and the two recorded audio tracks.
  useEffect(() => {
    let live = true;
    const folder = captureFolderOf(videoPath);
    const music = new Audio();
    music.loop = true;
    store.set(musicElement, music);
    store.set(recordingFolder, folder);
    store.set(recordingIdCell, recordingId);
    const elements: HTMLAudioElement[] = [];
    const tracks = [
      { file: 'audio.wav', has: hasSystemAudio, element: systemAudioElement, gain: systemGain, duration: systemAudioDuration },
      { file: 'mic_audio.wav', has: hasMicrophone, element: microphoneElement, gain: microphoneGain, duration: microphoneDuration },
    ] as const;
    void (async () => {
      try {
        const text = await invoke('read_file_string', { path: `${folder}/track_sync.json` });
        try {
          const parsed = JSON.parse(text) as TrackSync;
          console.info('[VIDEO_EDITOR] Loaded track_sync.json:', parsed);
          if (live) store.set(trackSync, parsed && typeof parsed === 'object' ? parsed : null);
        } catch (error) {
          console.error('[VIDEO_EDITOR] Failed to parse track_sync.json:', error);
          // The text itself stays out of the report: it may name the user's files.
          reportError(error, 'video_editor_load_track_sync', { length: text.length });
          if (live) store.set(trackSync, null);
        }
      } catch {
        if (live) store.set(trackSync, null);
      }
      for (const track of tracks) {
        const path = `${folder}/${track.file}`;
        if (!(await fileExists(path, true))) {
          if (!live) return;
          store.set(track.has, false);
          store.set(track.element, null);
          store.set(track.gain, null);
          store.set(track.duration, 0);
          continue;
        }
        if (!live) return;
        store.set(track.has, true);
        const audio = new Audio();
        audio.crossOrigin = 'anonymous';
        audio.preload = 'auto';
        elements.push(audio);
        audio.addEventListener('loadedmetadata', () => {
          if (Number.isFinite(audio.duration) && live) store.set(track.duration, audio.duration);
        });
        audio.addEventListener(
          'canplay',
          () => {
            if (!live) return;
            store.set(track.gain, createGainController(audio));
            store.set(track.element, audio);
          },
          { once: true },
        );
        audio.addEventListener('error', () => console.error('[VIDEO_EDITOR] Failed to load audio:', track.file, audio.error));
        audio.src = convertFileSrc(path);
      }
    })();
    return () => {
      live = false;
      music.pause();
      music.removeAttribute('src');
      store.set(musicElement, null);
      for (const audio of elements) {
        audio.pause();
        audio.removeAttribute('src');
        audio.load();
      }
      for (const track of tracks) {
        store.set(track.element, null);
        store.set(track.gain, null);
        store.set(track.has, null);
        store.set(track.duration, 0);
      }
    };
  }, [videoPath, recordingId, store]);

  return { videoError, videoElementWidth, suggestions, suggestionsDone };
}

// The waveforms of the tracks there are, drawn once both flags are known and the
// preview is ready: reading whole tracks first would hold back the video's first frame.
export function useTrackWaveforms(folder: string | null, hasSystem: boolean | null, hasMic: boolean | null, previewReady = true): void {
  const store = useStore();
  useEffect(() => {
    if (!folder || (hasSystem === null && hasMic === null) || !previewReady) return;
    let live = true;
    store.set(systemWaveform, null);
    store.set(microphoneWaveform, null);
    store.set(waveformLoading, true);
    const jobs: Promise<void>[] = [];
    const run = (flag: boolean | null, file: string, kind: 'system' | 'mic', cell: typeof systemWaveform) => {
      if (!flag) return;
      jobs.push(
        generateWaveform(convertFileSrc(`${folder}/${file}`))
          .then((w) => {
            console.info(`[WaveformGenerator] ${kind === 'system' ? 'System' : 'Mic'} waveform generated: ${w.peaks.length} segments, ${w.duration_secs.toFixed(2)}s`);
            if (live) store.set(cell, w);
          })
          .catch((error: unknown) => {
            console.error(`[WaveformGenerator] Failed to generate ${kind} waveform:`, error);
            reportError(error, `waveform_generator_${kind}`);
          }),
      );
    };
    run(hasSystem, 'audio.wav', 'system', systemWaveform);
    run(hasMic, 'mic_audio.wav', 'mic', microphoneWaveform);
    void Promise.all(jobs).finally(() => live && store.set(waveformLoading, false));
    return () => {
      live = false;
    };
  }, [folder, hasSystem, hasMic, previewReady, store]);
}
