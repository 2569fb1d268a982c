import { describe, expect, it } from 'vitest';
import { titlebarButtonsInset } from './titlebarInset';

const button = (left: number, width = 58, height = 32) => ({ left, width, height });

describe('titlebarButtonsInset', () => {
  it.each([
    ['no title bar', [], 1600, 0],
    ['minimise, maximise and close', [button(1426), button(1484), button(1542)], 1600, 174],
    ['close alone (the main window hides the other two)', [button(204, 0, 0), button(204, 0, 0), button(262)], 320, 58],
    ['every button hidden', [button(0, 0, 0), button(0, 0, 0)], 320, 0],
    ['a fractional layout rounds up, never under the buttons', [button(1425.5)], 1600, 175],
    ['a button past the edge (a window narrower than the bar)', [button(-20)], 100, 120],
  ])('%s', (_case, buttons, width, inset) => {
    expect(titlebarButtonsInset(buttons, width)).toBe(inset);
  });
});
