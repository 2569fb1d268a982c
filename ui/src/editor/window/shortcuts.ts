// The editor's keys, decided by the physical key so they work in every keyboard
// layout and with any modifier held (Ctrl+C splits too); only select-all needs
// Ctrl or Meta. Keys typed into a field are the field's.
export type ShortcutAction = 'togglePlay' | 'split' | 'delete' | 'clearSelection' | 'selectAll';

export interface ShortcutKey {
  code: string;
  ctrlKey?: boolean;
  metaKey?: boolean;
  target?: EventTarget | null;
}

function isTyping(target: EventTarget | null | undefined): boolean {
  const el = target as { tagName?: string; isContentEditable?: boolean } | null | undefined;
  const tag = el?.tagName?.toUpperCase();
  return tag === 'INPUT' || tag === 'TEXTAREA' || tag === 'SELECT' || el?.isContentEditable === true;
}

export function shortcutFor(e: ShortcutKey): ShortcutAction | null {
  if (isTyping(e.target)) return null;
  switch (e.code) {
    case 'Space':
      return 'togglePlay';
    case 'KeyC':
      return 'split';
    case 'Delete':
    case 'Backspace':
      return 'delete';
    case 'Escape':
      return 'clearSelection';
    case 'KeyA':
      return e.ctrlKey || e.metaKey ? 'selectAll' : null;
    default:
      return null;
  }
}
