// The room the overlay title bar's window buttons take at the window's right edge,
// as a style variable, so that page headers keep their own controls clear of them.
// Where the shell draws no buttons (or hides them) the room is 0.
import { TITLEBAR_ATTRIBUTE, TITLEBAR_BUTTON_CLASS } from './titlebarNames';

export const TITLEBAR_INSET_VARIABLE = '--titlebar-inset';

export interface ButtonBox {
  left: number;
  width: number;
  height: number;
}

// From the leftmost drawn button to the right edge of the viewport; buttons that
// take no room (display: none) do not count.
export function titlebarButtonsInset(buttons: readonly ButtonBox[], viewportWidth: number): number {
  let left = viewportWidth;
  for (const b of buttons) {
    if (b.width > 0 && b.height > 0) left = Math.min(left, b.left);
  }
  return Math.max(0, Math.ceil(viewportWidth - left));
}

function measure(doc: Document): number {
  const buttons = doc.querySelectorAll(`[${TITLEBAR_ATTRIBUTE}] .${TITLEBAR_BUTTON_CLASS}`);
  const boxes = Array.from(buttons, (b) => b.getBoundingClientRect());
  return titlebarButtonsInset(boxes, doc.documentElement.clientWidth);
}

// Keeps the variable current while the bar arrives, its buttons are hidden or
// shown (the main window's body class) and the window is resized.
export function installTitlebarInset(doc: Document = document): () => void {
  const win = doc.defaultView;
  let current = -1;
  const update = () => {
    const inset = measure(doc);
    if (inset === current) return;
    current = inset;
    doc.documentElement.style.setProperty(TITLEBAR_INSET_VARIABLE, `${inset}px`);
  };
  const observer = new MutationObserver(update);
  const observe = () => {
    if (!doc.body) return;
    observer.observe(doc.body, { childList: true, attributes: true, attributeFilter: ['class', 'style'] });
    const bar = doc.querySelector(`[${TITLEBAR_ATTRIBUTE}]`);
    if (bar) observer.observe(bar, { childList: true, subtree: true, attributes: true });
  };
  // The bar is added to the body itself; once it is there its own changes count too.
  const onBodyChange = new MutationObserver(() => {
    observe();
    update();
  });
  if (doc.body) onBodyChange.observe(doc.body, { childList: true });
  observe();
  update();
  win?.addEventListener('resize', update);
  return () => {
    observer.disconnect();
    onBodyChange.disconnect();
    win?.removeEventListener('resize', update);
  };
}
