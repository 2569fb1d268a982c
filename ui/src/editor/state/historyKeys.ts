// Which key presses undo and redo the project. Typing keeps its own undo:
// presses aimed at a text field or editable content are left alone; anywhere
// else in the editor, buttons and switches included, they undo the project.
//
//   historyKeyAction, isTextEditingTarget
export interface HistoryKey {
  key: string;
  ctrlKey: boolean;
  metaKey: boolean;
  shiftKey: boolean;
  target: EventTarget | null;
}

// Inputs that take no typed text (a colour well, a switch, a range, a file
// button) keep no undo of their own: the project's keys work there too.
const NON_TEXT_INPUTS = new Set(['button', 'checkbox', 'color', 'file', 'hidden', 'image', 'radio', 'range', 'reset', 'submit']);

export function isTextEditingTarget(target: EventTarget | null): boolean {
  const el = target as { tagName?: string; type?: string; isContentEditable?: boolean } | null;
  if (!el) return false;
  if (el.tagName === 'INPUT') return !NON_TEXT_INPUTS.has((el.type ?? 'text').toLowerCase());
  return el.tagName === 'TEXTAREA' || el.isContentEditable === true;
}

export function historyKeyAction(e: HistoryKey): 'undo' | 'redo' | null {
  if (isTextEditingTarget(e.target)) return null;
  if (!e.ctrlKey && !e.metaKey) return null;
  if (e.key === 'z' && !e.shiftKey) return 'undo';
  if ((e.key === 'z' || e.key === 'Z') && e.shiftKey) return 'redo';
  if (e.key === 'y' && e.ctrlKey && !e.metaKey) return 'redo';
  return null;
}
