import { describe, expect, it } from 'vitest';
import { SIDE_PANEL_TABS, draggedPanelWidth, tabAvailability, type SelectionKind } from './sidePanelTabs';

const enabledTabs = (kind: SelectionKind, count: number, webcam: boolean | null) =>
  SIDE_PANEL_TABS.filter((t) => t.selectionBound && tabAvailability(t.id, kind, count, webcam).enabled).map((t) => t.id);

describe('side panel tabs', () => {
  it('keeps the tab bar order with the selection tabs last', () => {
    expect(SIDE_PANEL_TABS.map((t) => t.id)).toEqual([
      'background', 'cursor', 'crop', 'caption', 'music', 'advanced', 'segment', 'webcam', 'text', 'zoom',
    ]);
    expect(SIDE_PANEL_TABS.filter((t) => t.selectionBound).map((t) => t.id)).toEqual(['segment', 'webcam', 'text', 'zoom']);
  });

  it.each([
    [null, 0, true, []],
    ['video', 1, true, ['segment', 'webcam']],
    ['video', 2, false, ['segment']],
    ['video', 1, null, ['segment']],
    ['text', 1, true, ['text']],
    ['zoom', 3, true, ['zoom']],
    ['mixed', 2, true, []],
  ] as const)('selection %s x%i (webcam %s) enables %j', (kind, count, webcam, want) => {
    expect(enabledTabs(kind, count, webcam)).toEqual(want);
  });

  it('gives each disabled selection tab its hint', () => {
    expect(tabAvailability('webcam', 'video', 1, false).hintKey).toBe('editor.panels.hints.noWebcam');
    expect(tabAvailability('webcam', 'mixed', 2, true).hintKey).toBe('editor.panels.hints.selectVideo');
    expect(tabAvailability('text', 'mixed', 2, true).hintKey).toBe('editor.panels.hints.selectText');
    expect(tabAvailability('zoom', null, 0, true).hintKey).toBe('editor.panels.hints.selectZoom');
    expect(tabAvailability('background', 'mixed', 2, null)).toEqual({ enabled: true, hintKey: null });
  });

  it.each([
    [360, 1000, 500, 480],
    [360, 500, 1000, 320],
    [360, 500, 460, 400],
    [400, 0, Number.NaN, 360],
  ])('width %d dragged from %d to %d is %d', (w, from, to, want) => {
    expect(draggedPanelWidth(w, from, to)).toBe(want);
  });
});
