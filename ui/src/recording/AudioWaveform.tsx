import { useEffect, useRef } from 'react';
import { reportError } from '../diagnostics';
import { listen } from '../shell/events';
import { waveformBars, DEFAULT_BAR_COUNT } from './waveformBars';

export interface AudioWaveformProps {
  type: 'mic' | 'system';
  isActive: boolean;
  label: string;
}

const BAR_COLOUR = { mic: '255, 45, 85', system: '59, 130, 246' };

// One live level meter. Events only replace the stored levels; every animation
// frame draws them, so the page never re-renders for audio.
export function AudioWaveform({ type, isActive, label }: AudioWaveformProps) {
  const canvasRef = useRef<HTMLCanvasElement>(null);
  const levels = useRef<number[]>(new Array(DEFAULT_BAR_COUNT).fill(0));
  const rms = useRef(0);
  const ratio = useRef(1);

  useEffect(() => {
    if (!isActive) return;
    let unlisten: (() => void) | null = null;
    try {
      unlisten = listen('audio-level', (e) => {
        if (e.payload?.source !== type || !Array.isArray(e.payload.levels)) return;
        levels.current = e.payload.levels.map((l) => l ?? 0);
        rms.current = e.payload.rms ?? 0;
      });
    } catch (err) {
      console.error('[AudioWaveform] Failed to setup listener:', err);
      reportError(err, 'audio_waveform_listener_setup', { type, isActive });
    }
    return () => unlisten?.();
  }, [isActive, type]);

  useEffect(() => {
    const canvas = canvasRef.current;
    if (!isActive || !canvas) return;
    const r = window.devicePixelRatio || 1;
    ratio.current = r;
    const rect = canvas.getBoundingClientRect();
    canvas.width = Math.max(1, Math.round(rect.width * r));
    canvas.height = Math.max(1, Math.round(rect.height * r));
    let frame = 0;
    const draw = () => {
      const ctx = canvas.getContext('2d');
      if (!ctx) return;
      const w = canvas.width / ratio.current;
      const h = canvas.height / ratio.current;
      ctx.clearRect(0, 0, canvas.width, canvas.height);
      ctx.scale(ratio.current, ratio.current);
      for (const bar of waveformBars(levels.current, w, h)) {
        ctx.fillStyle = `rgba(${BAR_COLOUR[type]}, ${bar.opacity})`;
        ctx.beginPath();
        ctx.roundRect(bar.x, bar.y, bar.width, bar.height, bar.radius);
        ctx.fill();
      }
      ctx.setTransform(1, 0, 0, 1, 0, 0);
      frame = requestAnimationFrame(draw);
    };
    frame = requestAnimationFrame(draw);
    return () => cancelAnimationFrame(frame);
  }, [isActive, type]);

  if (!isActive) return null;
  return (
    <div className={`meter-row meter-${type}`} data-testid={`meter-${type}`}>
      <span className="meter-dot" />
      <span className="meter-label">{label}</span>
      <canvas ref={canvasRef} className="meter-canvas" />
    </div>
  );
}
