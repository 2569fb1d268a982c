// The side panel's tab bar: the tabs in their order, which of them the
// timeline selection enables (and the hint a disabled one shows instead), and
// the width the resize handle may give the panel area.
//
//   SIDE_PANEL_TABS, SidePanelTabId, tabAvailability, clampPanelWidth, draggedPanelWidth
import type { selectionKind } from '../state/selection';

export type SelectionKind = ReturnType<typeof selectionKind>;

export type SidePanelTabId =
  | 'background' | 'cursor' | 'crop' | 'caption' | 'music' | 'advanced'
  | 'segment' | 'webcam' | 'text' | 'zoom';

export interface SidePanelTab {
  id: SidePanelTabId;
  labelKey: string;
  // Tabs after the separator follow the selection.
  selectionBound: boolean;
}

const tab = (id: SidePanelTabId, selectionBound: boolean): SidePanelTab => ({
  id,
  labelKey: `editor.panels.tabs.${id}`,
  selectionBound,
});

export const SIDE_PANEL_TABS: readonly SidePanelTab[] = Object.freeze([
  tab('background', false),
  tab('cursor', false),
  tab('crop', false),
  tab('caption', false),
  tab('music', false),
  tab('advanced', false),
  tab('segment', true),
  tab('webcam', true),
  tab('text', true),
  tab('zoom', true),
]);

export interface TabAvailability {
  enabled: boolean;
  // Translation key of the tooltip shown in place of the label when disabled.
  hintKey: string | null;
}

const OPEN: TabAvailability = { enabled: true, hintKey: null };
const hint = (key: string): TabAvailability => ({ enabled: false, hintKey: `editor.panels.hints.${key}` });

// A mixed selection (more than one lane) fits none of the selection tabs; an
// unknown webcam (null) counts as none.
export function tabAvailability(id: SidePanelTabId, kind: SelectionKind, count: number, hasWebcam: boolean | null): TabAvailability {
  const only = (lane: SelectionKind) => count > 0 && kind === lane;
  switch (id) {
    case 'segment':
      return only('video') ? OPEN : hint('selectVideo');
    case 'webcam':
      if (!only('video')) return hint('selectVideo');
      return hasWebcam === true ? OPEN : hint('noWebcam');
    case 'text':
      return only('text') ? OPEN : hint('selectText');
    case 'zoom':
      return only('zoom') ? OPEN : hint('selectZoom');
    default:
      return OPEN;
  }
}

export const PANEL_WIDTH_MIN = 320;
export const PANEL_WIDTH_MAX = 480;
export const PANEL_WIDTH_DEFAULT = 360;

export function clampPanelWidth(width: number): number {
  if (!Number.isFinite(width)) return PANEL_WIDTH_DEFAULT;
  return Math.min(PANEL_WIDTH_MAX, Math.max(PANEL_WIDTH_MIN, width));
}

// The handle sits on the panel's left edge: moving left widens it.
export function draggedPanelWidth(startWidth: number, startX: number, pointerX: number): number {
  return clampPanelWidth(startWidth + (startX - pointerX));
}
