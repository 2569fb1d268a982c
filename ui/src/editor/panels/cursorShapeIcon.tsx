// A cursor drawing of the catalogue as vector elements, for the panel's grids
// and lists.
import type { ReactElement } from 'react';
import type { CursorShapeSet } from '../cursor/shapes';

export function cursorShapeIcon(set: CursorShapeSet, pressed: boolean): ReactElement[] {
  const elements = set.shapes.map((s, i) => {
    switch (s.type) {
      case 'path':
        return (
          <path
            key={i}
            d={s.d}
            fill={(pressed && s.pressedFill) || s.fill || 'none'}
            stroke={s.stroke}
            strokeWidth={s.strokeWidth}
            strokeLinejoin={s.strokeLinejoin}
          />
        );
      case 'circle':
        return <circle key={i} cx={s.cx} cy={s.cy} r={s.r} fill={s.fill ?? 'none'} stroke={s.stroke} strokeWidth={s.strokeWidth} />;
      case 'line':
        return <line key={i} x1={s.x1} y1={s.y1} x2={s.x2} y2={s.y2} stroke={s.stroke} strokeWidth={s.strokeWidth} />;
      default:
        throw new Error(`Unhandled shape type: ${(s as { type: string }).type}`);
    }
  });
  if (!set.transform) return elements;
  return [
    <g key="t" transform={`translate(${set.transform.x} ${set.transform.y})`}>
      {elements}
    </g>,
  ];
}

export function CursorShapeSvg({ set, size, pressed = false }: { set: CursorShapeSet; size: number; pressed?: boolean }) {
  return (
    <svg width={size} height={size} viewBox={set.viewBox} aria-hidden className="vt-cursor-icon">
      {cursorShapeIcon(set, pressed)}
    </svg>
  );
}
