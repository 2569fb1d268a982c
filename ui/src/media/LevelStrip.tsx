import { useEffect, useRef } from 'react';
import { barHeight } from './bandLevels';

const WIDTH = 48;
const HEIGHT = 16;

// Redrawn on every animation frame from the newest levels, so the bars move
// smoothly between the 50 ms samples without re-rendering the button.
export function LevelStrip({ levels, color }: { levels: number[]; color: [number, number, number] }) {
  const canvas = useRef<HTMLCanvasElement>(null);
  const latest = useRef(levels);
  latest.current = levels;

  useEffect(() => {
    const ctx = canvas.current?.getContext('2d');
    if (!ctx) return;
    let frame = 0;
    const draw = () => {
      const bars = latest.current;
      ctx.clearRect(0, 0, WIDTH, HEIGHT);
      const gap = 1;
      const width = (WIDTH - gap * (bars.length - 1)) / bars.length;
      bars.forEach((level, i) => {
        const h = barHeight(level);
        ctx.fillStyle = `rgba(${color[0]}, ${color[1]}, ${color[2]}, ${0.5 + 0.5 * Math.min(1, Math.max(0, level))})`;
        ctx.beginPath();
        ctx.roundRect(i * (width + gap), (HEIGHT - h) / 2, width, h, width / 2);
        ctx.fill();
      });
      frame = requestAnimationFrame(draw);
    };
    frame = requestAnimationFrame(draw);
    return () => cancelAnimationFrame(frame);
  }, [color]);

  return <canvas ref={canvas} className="level-strip" width={WIDTH} height={HEIGHT} aria-hidden="true" />;
}
