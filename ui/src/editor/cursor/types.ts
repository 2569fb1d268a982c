// One sample of the editor's cursor list: source seconds, video pixels, the
// left button and the shape the system showed. The list is in time order.
export const CURSOR_TYPE_NAMES = [
  'arrow',
  'i_beam',
  'pointing_hand',
  'crosshair',
  'wait',
  'resize_horizontal',
  'resize_vertical',
  'resize_diagonal_nwse',
  'resize_diagonal_nesw',
  'move',
  'not_allowed',
  'help',
  'unknown',
] as const;

export type CursorType = (typeof CURSOR_TYPE_NAMES)[number];

export interface CursorSnapshot {
  timestamp: number;
  x: number;
  y: number;
  button_pressed: boolean;
  cursor_type: CursorType | string;
}

export interface CursorPosition {
  x: number;
  y: number;
  button_pressed: boolean;
  cursor_type: CursorType | string;
}
