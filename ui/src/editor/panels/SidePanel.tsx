// The editor's right edge: the vertical tab bar and, while a tab is open, the
// resizable area that shows that tab's panel. It reads and writes the state
// cells only; the width cell changes once, when a resize drag ends.
import { Tooltip } from '@radix-ui/themes';
import { useAtom, useAtomValue } from 'jotai';
import { Fragment, useEffect, useRef, useState, type ComponentType } from 'react';
import { useTranslation } from 'react-i18next';
import { activeSidePanel, hasWebcam, selectionCountCell, selectionKindCell, sidePanelWidth } from '../state/cells';
import { AdvancedPanel } from './AdvancedPanel';
import { BackgroundPanel } from './BackgroundPanel';
import { CaptionsTab } from './CaptionsTab';
import { CropPanel } from './CropEditor';
import { CursorPanel } from './CursorPanel';
import { MusicPanel } from './MusicPanel';
import { trackPanelEvent } from './panelEvents';
import { SegmentPanel } from './SegmentPanel';
import { SIDE_PANEL_TABS, clampPanelWidth, draggedPanelWidth, tabAvailability, type SidePanelTabId } from './sidePanelTabs';
import { TabIcon } from './tabIcons';
import { TextPanel } from './TextPanel';
import { WebcamPanel } from './WebcamPanel';
import { ZoomPanel } from './ZoomPanel';
import '../fonts/bundledFonts';
import './panels.css';

const PANELS: Record<SidePanelTabId, ComponentType> = {
  background: BackgroundPanel,
  cursor: CursorPanel,
  crop: CropPanel,
  caption: CaptionsTab,
  music: MusicPanel,
  advanced: AdvancedPanel,
  segment: SegmentPanel,
  webcam: WebcamPanel,
  text: TextPanel,
  zoom: ZoomPanel,
};

function useResizeDrag(width: number, commit: (w: number) => void) {
  const [dragWidth, setDragWidth] = useState<number | null>(null);
  const start = useRef<{ x: number; width: number } | null>(null);
  const onPointerDown = (e: React.PointerEvent) => {
    e.preventDefault();
    start.current = { x: e.clientX, width };
    setDragWidth(width);
    const body = document.body.style;
    const saved = { cursor: body.cursor, userSelect: body.userSelect };
    body.cursor = 'ew-resize';
    body.userSelect = 'none';
    const move = (ev: PointerEvent) => {
      if (start.current) setDragWidth(draggedPanelWidth(start.current.width, start.current.x, ev.clientX));
    };
    const up = (ev: PointerEvent) => {
      const s = start.current;
      start.current = null;
      window.removeEventListener('pointermove', move);
      window.removeEventListener('pointerup', up);
      window.removeEventListener('pointercancel', up);
      body.cursor = saved.cursor;
      body.userSelect = saved.userSelect;
      setDragWidth(null);
      if (s) commit(draggedPanelWidth(s.width, s.x, ev.clientX));
    };
    window.addEventListener('pointermove', move);
    window.addEventListener('pointerup', up);
    window.addEventListener('pointercancel', up);
  };
  return { dragWidth, onPointerDown };
}

export function SidePanel() {
  const { t } = useTranslation();
  const [active, setActive] = useAtom(activeSidePanel);
  const [width, setWidth] = useAtom(sidePanelWidth);
  const kind = useAtomValue(selectionKindCell);
  const count = useAtomValue(selectionCountCell);
  const webcam = useAtomValue(hasWebcam);
  const { dragWidth, onPointerDown } = useResizeDrag(clampPanelWidth(width), setWidth);

  const availability = (id: SidePanelTabId) => tabAvailability(id, kind, count, webcam);
  const activeTab = SIDE_PANEL_TABS.find((tab) => tab.id === active) ?? null;
  const activeEnabled = activeTab ? availability(activeTab.id).enabled : false;

  useEffect(() => {
    if (activeTab && !activeEnabled) setActive(null);
  }, [activeTab, activeEnabled, setActive]);

  const onTab = (id: SidePanelTabId) => {
    if (!availability(id).enabled) return;
    if (active === id) {
      setActive(null);
      return;
    }
    setActive(id);
    trackPanelEvent('click_tab', `tab_${id}_v2`, { tab_value: id });
  };

  const Panel = activeTab && activeEnabled ? PANELS[activeTab.id] : null;
  const shownWidth = Panel ? (dragWidth ?? clampPanelWidth(width)) : 0;

  return (
    <div className="vt-side-panel" data-testid="side-panel">
      <div className="vt-panel-area" style={{ width: shownWidth }} data-testid="panel-area" data-width={shownWidth} data-open={Panel ? activeTab!.id : ''}>
        {Panel ? (
          <>
            <div className="vt-resize-handle" data-testid="panel-resize-handle" onPointerDown={onPointerDown} />
            <div className="vt-panel-scroll">
              <div className="vt-panel-body" data-testid={`panel-${activeTab!.id}`}>
                <Panel />
              </div>
            </div>
          </>
        ) : null}
      </div>
      <nav className="vt-tab-bar" aria-label={t('editor.panels.tabBar')}>
        {SIDE_PANEL_TABS.map((tab, i) => {
          const a = availability(tab.id);
          const previous = SIDE_PANEL_TABS[i - 1];
          return (
            <Fragment key={tab.id}>
              {previous && !previous.selectionBound && tab.selectionBound ? <div className="vt-tab-separator" /> : null}
              <Tooltip content={a.enabled ? t(tab.labelKey) : t(a.hintKey!)} side="left">
                <button
                  type="button"
                  className="vt-tab"
                  data-testid={`tab-${tab.id}`}
                  data-hint={a.enabled ? '' : t(a.hintKey!)}
                  aria-label={t(tab.labelKey)}
                  aria-pressed={active === tab.id}
                  aria-disabled={!a.enabled}
                  onClick={() => onTab(tab.id)}
                >
                  <TabIcon id={tab.id} />
                </button>
              </Tooltip>
            </Fragment>
          );
        })}
      </nav>
    </div>
  );
}
