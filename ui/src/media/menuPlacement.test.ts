import { describe, expect, it } from 'vitest';
import { placeMenu, type MenuRoom } from './menuPlacement';

// The main window: 220 px high, the title bar's 32 px strip at the top.
const room = (over: Partial<MenuRoom>): MenuRoom => ({
  triggerTop: 140,
  triggerBottom: 168,
  menuHeight: 60,
  windowHeight: 220,
  topInset: 32,
  margin: 6,
  gap: 4,
  ...over,
});

describe('placeMenu', () => {
  it.each([
    ['fits below its trigger', room({ triggerTop: 60, triggerBottom: 88 }), { top: 92, maxHeight: 176 }],
    ['goes above when the room below is short', room({ menuHeight: 90 }), { top: 46, maxHeight: 176 }],
    // Neither side holds it: it sits as low as the window allows, every item inside.
    ['moves up over its trigger when neither side holds it', room({ triggerTop: 90, triggerBottom: 118, menuHeight: 150 }), { top: 64, maxHeight: 176 }],
    ['never goes under the title bar; a taller menu scrolls', room({ menuHeight: 400 }), { top: 38, maxHeight: 176 }],
    ['a window grown taller gives the menu its room below', room({ menuHeight: 150, windowHeight: 400 }), { top: 172, maxHeight: 356 }],
  ])('%s', (_case, r, placement) => {
    const p = placeMenu(r);
    expect(p).toEqual(placement);
    // Whatever fits is shown whole and inside the window.
    if (p.maxHeight > 0) expect(p.top + Math.min(r.menuHeight, p.maxHeight)).toBeLessThanOrEqual(r.windowHeight - r.margin);
  });
});
