// The background music player follows the music settings: a packaged preset or
// the user's own file, at the chosen volume; disabled music is silent and unloaded.
import { useAtomValue, useStore } from 'jotai';
import { useEffect } from 'react';
import { convertFileSrc } from '../../shell/assets';
import type { BackgroundMusic } from '../state/project';
import { musicDuration, musicElement, projectFieldCells } from '../state/cells';

// "fresh-perspective" is packaged as "Fresh_Perspective.mp3".
export function presetMusicUrl(presetId: string): string {
  const name = presetId.split('-').map((w) => w.charAt(0).toUpperCase() + w.slice(1)).join('_');
  return `/assets/${name}.mp3`;
}

export function musicSource(music: BackgroundMusic | null | undefined): string | null {
  if (!music?.enabled) return null;
  if (music.source === 'preset' && music.presetId) return presetMusicUrl(music.presetId);
  if (music.source === 'custom' && music.customPath) return convertFileSrc(music.customPath);
  return null;
}

export function useBackgroundMusic(isWanted: () => boolean, timelineTime: () => number): void {
  const store = useStore();
  const element = useAtomValue(musicElement);
  const music = useAtomValue(projectFieldCells.backgroundMusic);
  const src = musicSource(music);

  useEffect(() => {
    if (!element) return;
    if (!src) {
      element.pause();
      element.removeAttribute('src');
      store.set(musicDuration, 0);
      return;
    }
    element.pause();
    const onMeta = () => {
      if (Number.isFinite(element.duration)) store.set(musicDuration, element.duration);
    };
    const onReady = () => {
      if (!isWanted() || !(element.duration > 0)) return;
      element.currentTime = timelineTime() % element.duration;
      element.play().catch(() => undefined);
    };
    element.addEventListener('loadedmetadata', onMeta);
    element.addEventListener('canplaythrough', onReady, { once: true });
    element.src = src;
    element.load();
    return () => {
      element.removeEventListener('loadedmetadata', onMeta);
      element.removeEventListener('canplaythrough', onReady);
    };
  }, [element, src, store, isWanted, timelineTime]);

  useEffect(() => {
    if (element) element.volume = Math.min(1, Math.max(0, music?.volume ?? 0.5));
  }, [element, music?.volume]);
}
