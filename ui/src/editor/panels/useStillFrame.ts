// Takes the still frame a picker draws over: the first attempt shortly after
// it is shown, failed ones again every half second, five in all; the video's
// own readiness events try again while attempts are left. A new key drops the
// picture and starts over.
import { useEffect, useRef, useState } from 'react';
import { captureStillFrame, type StillFrame } from './stillFrame';

const FIRST_ATTEMPT_MS = 200;
const RETRY_MS = 500;
const MAX_ATTEMPTS = 5;

export interface StillFrameState {
  frame: StillFrame | null;
  loading: boolean;
  // A frame was taken, or every attempt failed: nothing more will come by itself.
  settled: boolean;
}

// What the picture area shows, as its data-frame attribute: "none" only once the
// attempts are over, so a test can wait for it.
export function stillFrameLabel({ frame, loading, settled }: StillFrameState): 'ready' | 'loading' | 'waiting' | 'none' {
  if (frame) return 'ready';
  if (loading) return 'loading';
  return settled ? 'none' : 'waiting';
}

export function useStillFrame(video: HTMLVideoElement | null, key: string, time: number): StillFrameState {
  const [state, setState] = useState<StillFrameState>({ frame: null, loading: false, settled: false });
  const timeRef = useRef(time);
  timeRef.current = time;

  useEffect(() => {
    let attempts = 0;
    let done = false;
    let running = false;
    let timer: ReturnType<typeof setTimeout> | undefined;
    setState({ frame: null, loading: false, settled: false });

    const attempt = async () => {
      if (done || running || attempts >= MAX_ATTEMPTS) return;
      attempts += 1;
      running = true;
      setState((s) => ({ ...s, loading: true }));
      const frame = await captureStillFrame(video, timeRef.current);
      running = false;
      if (done) return;
      if (frame) {
        done = true;
        setState({ frame, loading: false, settled: true });
        return;
      }
      setState({ frame: null, loading: false, settled: attempts >= MAX_ATTEMPTS });
      if (attempts < MAX_ATTEMPTS) timer = setTimeout(() => void attempt(), RETRY_MS);
    };
    const onReady = () => {
      clearTimeout(timer);
      void attempt();
    };
    timer = setTimeout(() => void attempt(), FIRST_ATTEMPT_MS);
    video?.addEventListener('loadeddata', onReady);
    video?.addEventListener('canplay', onReady);
    return () => {
      done = true;
      clearTimeout(timer);
      video?.removeEventListener('loadeddata', onReady);
      video?.removeEventListener('canplay', onReady);
    };
  }, [video, key]);

  return state;
}
