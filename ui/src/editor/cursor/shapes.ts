// The catalogue of cursor drawings: the themes, and one set per cursor type in
// two styles (a light cursor with a dark rim, "macos", and a dark outline with
// a light body, "windows"). Every drawing here is our own, made of plain
// polygons; the ids, boxes and hotspots are what documents and the cursor
// panel refer to.
//
//   CursorShapeSet, CursorShapeElement, CURSOR_THEMES, DEFAULT_CURSOR_THEME
//   SYSTEM_CURSOR_SHAPES, WINDOWS_CURSOR_SHAPES, CURSOR_SHAPES_BY_ID
//   CURSOR_TYPES, CURSOR_TYPE_LABELS, cursorThemeById, cursorShapeForType, cursorShapeChoices
import type { CursorType } from './types';

export type CursorShapeElement =
  | {
      type: 'path';
      d: string;
      fill?: string;
      pressedFill?: string;
      stroke?: string;
      strokeWidth?: number;
      strokeLinejoin?: CanvasLineJoin;
    }
  | { type: 'circle'; cx: number; cy: number; r: number; fill?: string; stroke?: string; strokeWidth?: number }
  | { type: 'line'; x1: number; y1: number; x2: number; y2: number; stroke: string; strokeWidth?: number };

export interface CursorShapeSet {
  id: string;
  name: string;
  shapes: CursorShapeElement[];
  viewBox: string;
  hotspot: { x: number; y: number };
  transform?: { x: number; y: number };
}

type Point = readonly [number, number];

function polygon(points: readonly Point[]): string {
  return points.map(([x, y], i) => `${i === 0 ? 'M' : 'L'}${+x.toFixed(2)} ${+y.toFixed(2)}`).join(' ') + ' Z';
}

// A shape with a rim: the outline drawn first in the rim colour with a wide
// round stroke, then the same outline filled with the body colour.
function rimmed(points: readonly Point[], rim: string, body: string, pressedOn: 'rim' | 'body' | null): CursorShapeElement[] {
  const d = polygon(points);
  const outer: CursorShapeElement = { type: 'path', d, fill: rim, stroke: rim, strokeWidth: 2, strokeLinejoin: 'round' };
  const inner: CursorShapeElement = { type: 'path', d, fill: body };
  if (pressedOn === 'rim') outer.pressedFill = '#3b82f6';
  if (pressedOn === 'body') inner.pressedFill = '#3b82f6';
  return [outer, inner];
}

// The light style: a white path, then a black one; the dark style the other way round.
const light = (points: readonly Point[], pressed = false) => rimmed(points, '#fff', '#000', pressed ? 'rim' : null);
const dark = (points: readonly Point[], pressed = false) => rimmed(points, '#000', '#fff', pressed ? 'body' : null);

const ARROW_MAC: Point[] = [[0, 0], [0, 17], [4, 13.2], [6.8, 19.6], [9.6, 18.4], [6.9, 12.2], [12.4, 12.2]];
const ARROW_WIN: Point[] = [[0, 0], [0, 16], [3.8, 12.4], [6.4, 18.6], [8.8, 17.6], [6.3, 11.6], [11.4, 11.6]];

const ARROW_THEME: CursorShapeElement = {
  type: 'path',
  d: polygon([[5, 3], [19, 12], [12, 13], [9, 20]]),
  fill: 'white',
  pressedFill: '#3b82f6',
  stroke: 'black',
  strokeWidth: 1.5,
};

function doubleArrow(length: number, width: number, horizontal: boolean): Point[] {
  // An arrow along x from 0 to length, heads of half-width `width`, shaft of a third of it.
  const h = width;
  const s = width / 3;
  const head = width * 1.1;
  const pts: Point[] = [
    [0, 0], [head, -h], [head, -s], [length - head, -s], [length - head, -h], [length, 0],
    [length - head, h], [length - head, s], [head, s], [head, h],
  ];
  return pts.map(([x, y]): Point => (horizontal ? [x, y] : [y, x]));
}

const shift = (pts: readonly Point[], dx: number, dy: number): Point[] => pts.map(([x, y]) => [x + dx, y + dy] as const);

function rotate45(pts: readonly Point[], about: Point, clockwise: boolean): Point[] {
  const a = (clockwise ? 1 : -1) * (Math.PI / 4);
  const c = Math.cos(a);
  const s = Math.sin(a);
  return pts.map(([x, y]) => {
    const dx = x - about[0];
    const dy = y - about[1];
    return [about[0] + dx * c - dy * s, about[1] + dx * s + dy * c] as const;
  });
}

function cross(size: number, arm: number): Point[] {
  const c = size / 2;
  const a = arm / 2;
  return [
    [c - a, 0], [c + a, 0], [c + a, c - a], [size, c - a], [size, c + a], [c + a, c + a],
    [c + a, size], [c - a, size], [c - a, c + a], [0, c + a], [0, c - a], [c - a, c - a],
  ];
}

function moveArrows(size: number): Point[] {
  const c = size / 2;
  const w = size * 0.09;
  const head = size * 0.2;
  const hw = size * 0.18;
  return [
    [c, 0], [c + hw, head], [c + w, head], [c + w, c - w], [size - head, c - w], [size - head, c - hw], [size, c],
    [size - head, c + hw], [size - head, c + w], [c + w, c + w], [c + w, size - head], [c + hw, size - head], [c, size],
    [c - hw, size - head], [c - w, size - head], [c - w, c + w], [head, c + w], [head, c + hw], [0, c],
    [head, c - hw], [head, c - w], [c - w, c - w], [c - w, head], [c - hw, head],
  ];
}

function hand(scale: number): Point[] {
  const pts: Point[] = [
    [5, 1], [6.2, 0], [7.4, 1], [7.4, 7], [8.6, 6.2], [9.8, 7], [10.6, 6.6], [11.8, 7.6], [12.6, 7.4], [14, 8.6],
    [14, 13], [12.4, 18], [5.4, 18], [2, 13.4], [0.4, 10.6], [1.4, 9.6], [3, 10.4], [5, 12.2],
  ];
  return pts.map(([x, y]) => [x * scale, y * scale] as const);
}

const I_BEAM: Point[] = [[1, 0], [7, 0], [7, 1.2], [4.6, 1.2], [4.6, 13.8], [7, 13.8], [7, 15], [1, 15], [1, 13.8], [3.4, 13.8], [3.4, 1.2], [1, 1.2]];
const I_BEAM_WIN: Point[] = [[0.5, 0], [8.5, 0], [8.5, 2], [5.5, 2], [5.5, 16], [8.5, 16], [8.5, 18], [0.5, 18], [0.5, 16], [3.5, 16], [3.5, 2], [0.5, 2]];

function circlePath(cx: number, cy: number, r: number): string {
  return `M${cx - r} ${cy} A${r} ${r} 0 1 0 ${cx + r} ${cy} A${r} ${r} 0 1 0 ${cx - r} ${cy} Z`;
}

// A round "no" badge: a ring with a bar across it, as one path with an even-odd body.
function noBadge(cx: number, cy: number, r: number): string {
  const bar = r * 0.28;
  const d = r * 0.62;
  const bx = d * Math.SQRT1_2;
  return `${circlePath(cx, cy, r)} ${circlePath(cx, cy, r * 0.66)} ${polygon([
    [cx - bx - bar * 0.5, cy - bx + bar * 0.5], [cx - bx + bar * 0.5, cy - bx - bar * 0.5],
    [cx + bx + bar * 0.5, cy + bx - bar * 0.5], [cx + bx - bar * 0.5, cy + bx + bar * 0.5],
  ])}`;
}

const QUESTION = 'M1 3.2 C1 0.6 8 0.6 8 3.6 C8 5.6 4.6 5.8 4.6 8.4';
const QUESTION_WIN = 'M12 13.2 C12 10.6 19 10.6 19 13.6 C19 15.6 15.6 15.8 15.6 18.4';

function set(id: string, name: string, viewBox: string, hotspot: [number, number], shapes: CursorShapeElement[]): CursorShapeSet {
  return { id, name, viewBox, hotspot: { x: hotspot[0], y: hotspot[1] }, shapes };
}

const TYPE_NAMES: Record<CursorType, string> = {
  arrow: 'Arrow',
  i_beam: 'I-Beam',
  pointing_hand: 'Pointing Hand',
  crosshair: 'Crosshair',
  wait: 'Wait',
  resize_horizontal: 'Resize Horizontal',
  resize_vertical: 'Resize Vertical',
  resize_diagonal_nwse: 'Resize Diagonal NWSE',
  resize_diagonal_nesw: 'Resize Diagonal NESW',
  move: 'Move',
  not_allowed: 'Not Allowed',
  help: 'Help',
  unknown: 'Unknown',
};

const macArrow = light(ARROW_MAC, true);
const winArrow = dark(ARROW_WIN, true);

export const SYSTEM_CURSOR_SHAPES: Record<CursorType, CursorShapeSet> = {
  arrow: set('system_arrow', TYPE_NAMES.arrow, '0 0 13 20', [0, 0], macArrow),
  i_beam: set('system_ibeam', TYPE_NAMES.i_beam, '0 -1 10 16', [4, 8], [
    { type: 'path', d: polygon(I_BEAM), fill: '#000', stroke: '#fff', strokeWidth: 1, strokeLinejoin: 'round' },
  ]),
  pointing_hand: set('system_hand', TYPE_NAMES.pointing_hand, '0 0 14 18', [6, 1], dark(hand(1))),
  crosshair: set('system_crosshair', TYPE_NAMES.crosshair, '0 0 15 15', [7, 7], [
    { type: 'path', d: polygon(cross(15, 3)), fill: '#fff' },
    { type: 'path', d: polygon(shift(cross(13, 1.2), 1, 1)), fill: '#231f1f' },
  ]),
  wait: set('system_wait', TYPE_NAMES.wait, '0 0 19 32', [0, 0], [
    ...light(ARROW_MAC),
    { type: 'circle', cx: 10, cy: 23, r: 8, fill: '#4ab4ef', stroke: '#3582e5', strokeWidth: 1 },
  ]),
  resize_horizontal: set('system_resize_horizontal', TYPE_NAMES.resize_horizontal, '0 0 18 16', [9, 8],
    light(shift(doubleArrow(18, 5, true), 0, 8))),
  resize_vertical: set('system_resize_vertical', TYPE_NAMES.resize_vertical, '0 0 16 18', [8, 9],
    light(shift(doubleArrow(18, 5, false), 8, 0))),
  resize_diagonal_nwse: set('system_resize_diagonal_nwse', TYPE_NAMES.resize_diagonal_nwse, '0 0 14 14', [7, 7],
    light(rotate45(shift(doubleArrow(16, 4, true), -1, 7), [7, 7], true))),
  resize_diagonal_nesw: set('system_resize_diagonal_nesw', TYPE_NAMES.resize_diagonal_nesw, '0 0 14 14', [7, 7],
    light(rotate45(shift(doubleArrow(16, 4, true), -1, 7), [7, 7], false))),
  move: set('system_move', TYPE_NAMES.move, '0 0 16 16', [8, 8], light(moveArrows(16))),
  not_allowed: set('system_not_allowed', TYPE_NAMES.not_allowed, '0 0 20 33', [0, 0], [
    ...light(ARROW_MAC),
    { type: 'path', d: noBadge(11, 24, 7.5), fill: '#d5d5d5', stroke: '#f0f0f0', strokeWidth: 0.5 },
  ]),
  help: set('system_help', TYPE_NAMES.help, '-1 -1 11 15', [4, 6], [
    { type: 'path', d: QUESTION, stroke: '#fff', strokeWidth: 1.5, fill: '#000' },
    { type: 'path', d: circlePath(4.6, 11.6, 1.2), stroke: '#fff', strokeWidth: 2, fill: '#000' },
  ]),
  unknown: set('system_unknown', TYPE_NAMES.unknown, '0 0 13 20', [0, 0], macArrow),
};

export const WINDOWS_CURSOR_SHAPES: Record<CursorType, CursorShapeSet> = {
  arrow: set('windows_arrow', TYPE_NAMES.arrow, '0 0 12 19', [0, 0], winArrow),
  i_beam: set('windows_i_beam', TYPE_NAMES.i_beam, '0 0 9 18', [4, 9], dark(I_BEAM_WIN)),
  pointing_hand: set('windows_pointing_hand', TYPE_NAMES.pointing_hand, '0 0 18 24', [6, 0], dark(hand(1.3))),
  crosshair: set('windows_crosshair', TYPE_NAMES.crosshair, '0 0 19 19', [9, 9], dark(cross(19, 3))),
  wait: set('windows_wait', TYPE_NAMES.wait, '0 0 20 20', [10, 10], [
    { type: 'circle', cx: 10, cy: 10, r: 8, fill: '#fff', stroke: '#000', strokeWidth: 1.5 },
    { type: 'circle', cx: 10, cy: 10, r: 5, fill: '#4ab4ef' },
  ]),
  resize_horizontal: set('windows_resize_horizontal', TYPE_NAMES.resize_horizontal, '0 0 23 9', [11, 4],
    dark(shift(doubleArrow(23, 4.5, true), 0, 4.5))),
  resize_vertical: set('windows_resize_vertical', TYPE_NAMES.resize_vertical, '0 0 9 23', [4, 11],
    dark(shift(doubleArrow(23, 4.5, false), 4.5, 0))),
  resize_diagonal_nwse: set('windows_resize_diagonal_nwse', TYPE_NAMES.resize_diagonal_nwse, '0 0 17 17', [8, 8],
    dark(rotate45(shift(doubleArrow(20, 4.5, true), -1.5, 8.5), [8.5, 8.5], true))),
  resize_diagonal_nesw: set('windows_resize_diagonal_nesw', TYPE_NAMES.resize_diagonal_nesw, '0 0 17 17', [8, 8],
    dark(rotate45(shift(doubleArrow(20, 4.5, true), -1.5, 8.5), [8.5, 8.5], false))),
  move: set('windows_move', TYPE_NAMES.move, '0 0 23 23', [11, 11], dark(moveArrows(23))),
  not_allowed: set('windows_not_allowed', TYPE_NAMES.not_allowed, '0 0 16 16', [8, 8], [
    { type: 'circle', cx: 8, cy: 8, r: 7.5, fill: '#000' },
    { type: 'path', d: noBadge(8, 8, 6.5), fill: '#fff' },
  ]),
  help: set('windows_help', TYPE_NAMES.help, '0 0 21 23', [0, 0], [
    ...dark(ARROW_WIN),
    { type: 'path', d: QUESTION_WIN, stroke: '#000', strokeWidth: 2.4 },
    { type: 'circle', cx: 15.6, cy: 21, r: 1.3, fill: '#000' },
  ]),
  unknown: set('windows_unknown', TYPE_NAMES.unknown, '0 0 12 19', [0, 0], winArrow),
};

function spotlight(id: string, name: string, [r, g, b]: [number, number, number]): CursorShapeSet {
  const square = (side: number, radius: number) => {
    const o = 12 - side / 2;
    const e = o + side;
    return `M${o + radius} ${o} H${e - radius} A${radius} ${radius} 0 0 1 ${e} ${o + radius} V${e - radius} A${radius} ${radius} 0 0 1 ${e - radius} ${e} H${o + radius} A${radius} ${radius} 0 0 1 ${o} ${e - radius} V${o + radius} A${radius} ${radius} 0 0 1 ${o + radius} ${o} Z`;
  };
  const ring = (side: number, radius: number, alpha: number, width: number): CursorShapeElement => ({
    type: 'path',
    d: square(side, radius),
    stroke: `rgba(${r}, ${g}, ${b}, ${alpha})`,
    strokeWidth: width,
    strokeLinejoin: 'round',
  });
  return set(id, name, '0 0 24 24', [12, 12], [ring(18, 4, 0.95, 1.5), ring(15, 3, 0.35, 1.25), ring(12, 2, 0.12, 0.75)]);
}

const ring = (r: number, stroke: string, width: number): CursorShapeElement => ({ type: 'circle', cx: 12, cy: 12, r, stroke, strokeWidth: width });
const TICKS: [number, number, number, number][] = [[12, 2, 12, 8], [12, 16, 12, 22], [2, 12, 8, 12], [16, 12, 22, 12]];
const ticks = (stroke: string, width: number): CursorShapeElement[] =>
  TICKS.map(([x1, y1, x2, y2]) => ({ type: 'line', x1, y1, x2, y2, stroke, strokeWidth: width }));

export const CURSOR_THEMES: CursorShapeSet[] = [
  set('system', 'System (Auto)', '0 0 24 24', [5, 3], [ARROW_THEME]),
  set('default', 'Default', '0 0 24 24', [5, 3], [ARROW_THEME]),
  set('mac', 'macOS', '0 0 13 20', [0, 0], macArrow),
  set('windows', 'Windows', '0 0 12 19', [0, 0], winArrow),
  set('crosshair', 'Crosshair', '0 0 24 24', [12, 12], [
    ring(8, 'white', 2),
    ring(8, 'black', 1),
    ...ticks('white', 2),
    ...ticks('black', 1),
    { type: 'circle', cx: 12, cy: 12, r: 2, fill: 'white', stroke: 'black', strokeWidth: 0.5 },
  ]),
  set('dot', 'Dot', '0 0 24 24', [12, 12], [{ type: 'circle', cx: 12, cy: 12, r: 6, fill: 'white', stroke: 'black', strokeWidth: 1.5 }]),
  set('circle', 'Circle', '0 0 24 24', [12, 12], [
    ring(9, 'white', 3),
    ring(9, 'black', 1.5),
    { type: 'circle', cx: 12, cy: 12, r: 1.5, fill: 'white', stroke: 'black', strokeWidth: 0.5 },
  ]),
  spotlight('spotlight-blue', 'Spotlight Blue', [96, 165, 250]),
  spotlight('spotlight-rose', 'Spotlight Rose', [251, 113, 133]),
  spotlight('spotlight-green', 'Spotlight Green', [74, 222, 128]),
  spotlight('spotlight-purple', 'Spotlight Purple', [192, 132, 252]),
];

export const DEFAULT_CURSOR_THEME = 'default';

export const CURSOR_TYPES: CursorType[] = [
  'arrow', 'i_beam', 'pointing_hand', 'crosshair', 'wait', 'resize_horizontal', 'resize_vertical',
  'resize_diagonal_nwse', 'resize_diagonal_nesw', 'move', 'not_allowed', 'help',
];

const ALL_TYPES: CursorType[] = [...CURSOR_TYPES, 'unknown'];

export const CURSOR_SHAPES_BY_ID: ReadonlyMap<string, CursorShapeSet> = new Map([
  ...CURSOR_THEMES.filter((t) => t.id !== 'system').map((t) => [t.id, t] as const),
  ...ALL_TYPES.map((t) => [SYSTEM_CURSOR_SHAPES[t].id, SYSTEM_CURSOR_SHAPES[t]] as const),
  ...ALL_TYPES.map((t) => [WINDOWS_CURSOR_SHAPES[t].id, WINDOWS_CURSOR_SHAPES[t]] as const),
]);

export const CURSOR_TYPE_LABELS: Record<CursorType, { key: string; en: string }> = {
  arrow: { key: 'cursor.types.arrow', en: 'Arrow' },
  i_beam: { key: 'cursor.types.iBeam', en: 'Text (I-Beam)' },
  pointing_hand: { key: 'cursor.types.pointingHand', en: 'Pointer (Hand)' },
  crosshair: { key: 'cursor.types.crosshair', en: 'Crosshair' },
  wait: { key: 'cursor.types.wait', en: 'Wait/Loading' },
  resize_horizontal: { key: 'cursor.types.resizeHorizontal', en: 'Resize Horizontal' },
  resize_vertical: { key: 'cursor.types.resizeVertical', en: 'Resize Vertical' },
  resize_diagonal_nwse: { key: 'cursor.types.resizeDiagonalNwse', en: 'Resize Diagonal (↘)' },
  resize_diagonal_nesw: { key: 'cursor.types.resizeDiagonalNesw', en: 'Resize Diagonal (↗)' },
  move: { key: 'cursor.types.move', en: 'Move' },
  not_allowed: { key: 'cursor.types.notAllowed', en: 'Not Allowed' },
  help: { key: 'cursor.types.help', en: 'Help' },
  unknown: { key: 'cursor.types.unknown', en: 'Unknown' },
};

const SYSTEM_THEME = CURSOR_THEMES[0]!;

export function cursorThemeById(id?: string | null): CursorShapeSet {
  return CURSOR_THEMES.find((t) => t.id === (id ?? DEFAULT_CURSOR_THEME)) ?? SYSTEM_THEME;
}

export function cursorShapeForType(type: string, mappings?: Partial<Record<string, string>> | null): CursorShapeSet {
  const mapped = mappings?.[type];
  if (mapped) {
    const found = CURSOR_SHAPES_BY_ID.get(mapped);
    if (found) return found;
  }
  return SYSTEM_CURSOR_SHAPES[type as CursorType] ?? SYSTEM_CURSOR_SHAPES.arrow;
}

export interface CursorShapeChoice {
  id: string;
  name: string;
  group: 'basic' | 'macos' | 'windows';
  preset: CursorShapeSet;
}

export function cursorShapeChoices(): CursorShapeChoice[] {
  return [
    ...CURSOR_THEMES.filter((t) => t.id !== 'system').map((t) => ({ id: t.id, name: t.name, group: 'basic' as const, preset: t })),
    ...ALL_TYPES.map((t) => ({ id: SYSTEM_CURSOR_SHAPES[t].id, name: SYSTEM_CURSOR_SHAPES[t].name, group: 'macos' as const, preset: SYSTEM_CURSOR_SHAPES[t] })),
    ...ALL_TYPES.map((t) => ({ id: WINDOWS_CURSOR_SHAPES[t].id, name: WINDOWS_CURSOR_SHAPES[t].name, group: 'windows' as const, preset: WINDOWS_CURSOR_SHAPES[t] })),
  ];
}
