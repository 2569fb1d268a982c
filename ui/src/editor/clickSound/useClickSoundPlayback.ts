// The editor root's hook over `ClickSoundPlayer`: loads the sound when the type
// changes, runs the frame loop while playing, and closes the audio context on
// unmount.
import { useEffect, useRef, useState, type RefObject } from 'react';
import { ClickSoundPlayer, type ClickSoundSamples } from './clickSoundPlayer';
import type { VideoSegment } from '../timeline/types';

export interface ClickSoundPlaybackOptions {
  cursorData: readonly ClickSoundSamples[];
  isPlaying: boolean;
  currentTimelineTimeRef: RefObject<number>;
  clickSoundType: string;
  clickSoundVolume: number;
  segments: readonly VideoSegment[];
}

export function useClickSoundPlayback(options: ClickSoundPlaybackOptions): void {
  const { cursorData, isPlaying, currentTimelineTimeRef, clickSoundType, clickSoundVolume, segments } = options;
  const playerRef = useRef<ClickSoundPlayer | null>(null);
  const [ready, setReady] = useState(false);
  playerRef.current ??= new ClickSoundPlayer();
  const player = playerRef.current;
  player.samples = cursorData;
  player.volume = clickSoundVolume;

  useEffect(() => () => playerRef.current?.close(), []);

  useEffect(() => {
    setReady(false);
    if (clickSoundType === 'none') {
      void player.load('none');
      return;
    }
    void player.load(clickSoundType).then(() => setReady(player.ready));
  }, [clickSoundType, player, setReady]);

  useEffect(() => player.setSegments(segments), [segments, player]);

  useEffect(() => {
    if (!isPlaying) {
      player.stopped();
      return;
    }
    if (clickSoundType === 'none' || !ready) return;
    let frame = 0;
    const loop = () => {
      player.tick(currentTimelineTimeRef.current ?? 0);
      frame = requestAnimationFrame(loop);
    };
    frame = requestAnimationFrame(loop);
    return () => cancelAnimationFrame(frame);
  }, [isPlaying, clickSoundType, ready, player, currentTimelineTimeRef]);
}
