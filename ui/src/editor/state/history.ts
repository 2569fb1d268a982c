// The undo history as plain data: committed project states, oldest first, at
// most 50 (so 49 undos), and where we stand in them. A new commit after an
// undo drops the states that redo would have brought back.
//
//   UndoStack, HISTORY_LIMIT, startHistory, pushHistory, undoHistory, redoHistory, canUndo, canRedo
export const HISTORY_LIMIT = 50;

export interface UndoStack<T> {
  index: number;
  stack: T[];
  action: 'undo' | 'redo' | null;
}

export function startHistory<T>(current: T): UndoStack<T> {
  return { index: 0, stack: [current], action: null };
}

export function pushHistory<T>(history: UndoStack<T>, value: T): UndoStack<T> {
  const stack = [...history.stack.slice(0, history.index + 1), value].slice(-HISTORY_LIMIT);
  return { index: stack.length - 1, stack, action: null };
}

export const canUndo = <T>(h: UndoStack<T>) => h.index > 0;
export const canRedo = <T>(h: UndoStack<T>) => h.index < h.stack.length - 1;

// The state to restore and the moved history; null when there is nothing to undo.
export function undoHistory<T>(h: UndoStack<T>): { history: UndoStack<T>; state: T } | null {
  if (!canUndo(h)) return null;
  const index = h.index - 1;
  return { history: { ...h, index, action: 'undo' }, state: h.stack[index]! };
}

export function redoHistory<T>(h: UndoStack<T>): { history: UndoStack<T>; state: T } | null {
  if (!canRedo(h)) return null;
  const index = h.index + 1;
  return { history: { ...h, index, action: 'redo' }, state: h.stack[index]! };
}
