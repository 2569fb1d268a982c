// Which key presses undo and redo the project. Typing keeps its own undo:
// presses aimed at a text field or editable content are left alone.
//
//   historyKeyAction, isTextEditingTarget
export interface HistoryKey {
  key: string;
  ctrlKey: boolean;
  metaKey: boolean;
  shiftKey: boolean;
  target: EventTarget | null;
}

export function isTextEditingTarget(target: EventTarget | null): boolean {
  const el = target as { tagName?: string; isContentEditable?: boolean } | null;
  if (!el) return false;
  return el.tagName === 'INPUT' || el.tagName === 'TEXTAREA' || el.isContentEditable === true;
}

export function historyKeyAction(e: HistoryKey): 'undo' | 'redo' | null {
  if (isTextEditingTarget(e.target)) return null;
  if (!e.ctrlKey && !e.metaKey) return null;
  if (e.key === 'z' && !e.shiftKey) return 'undo';
  if ((e.key === 'z' || e.key === 'Z') && e.shiftKey) return 'redo';
  if (e.key === 'y' && e.ctrlKey && !e.metaKey) return 'redo';
  return null;
}
