import { useEffect, useRef, useState, type MouseEvent as ReactMouseEvent } from 'react';
import { useTranslation } from 'react-i18next';
import { reportError, trackAnalyticsEvent } from '../diagnostics';
import { emit, listen } from '../shell/events';
import { invoke } from '../shell/ipc';
import { ThemeRoot } from '../theme/ThemeRoot';
import {
  canConfirm,
  cursorFor,
  dragHandle,
  drawTo,
  hitTest,
  toPhysicalArea,
  type Handle,
  type Rect,
} from './areaSelection';
import type { DisplayRecord } from './pickerPage';
import { PickerInstruction } from './PickerStatusCard';
import { usePickerPage } from './usePickerPage';
import './pickers.css';

interface Drag {
  handle: Handle;
  mouse: { x: number; y: number };
  origin: Rect;
}

const SCREEN = 'area_selector';
const CORNERS: [Handle, (r: Rect) => [number, number]][] = [
  ['nw', (r) => [r.x, r.y]],
  ['ne', (r) => [r.x + r.width, r.y]],
  ['se', (r) => [r.x + r.width, r.y + r.height]],
  ['sw', (r) => [r.x, r.y + r.height]],
];

function pageSize() {
  return { width: window.innerWidth, height: window.innerHeight };
}

export function AreaSelector() {
  const { t } = useTranslation();
  const page = usePickerPage({
    screenName: SCREEN,
    modeClass: 'area-selector-mode',
    closeCommand: 'close_area_selector',
    closeContext: 'area_selector_close',
    selectContext: 'area_selector_select',
  });
  const [display, setDisplay] = useState<DisplayRecord | null>(null);
  const [selection, setSelection] = useState<Rect | null>(null);
  const [drawing, setDrawing] = useState(false);
  const [drag, setDrag] = useState<Drag | null>(null);
  const [hovered, setHovered] = useState<Handle | null>(null);
  const drawStart = useRef({ x: 0, y: 0 });
  const displayRef = useRef<DisplayRecord | null>(null);
  displayRef.current = display;

  useEffect(() => {
    invoke('get_all_displays')
      .then((list) => {
        const d = list[page.displayIndex];
        if (!d) console.log('[AreaSelector] Display not found for index:', page.displayIndex);
        setDisplay(d ?? null);
      })
      .catch((err) => reportError(err, 'area_selector_display_info'));
  }, [page.displayIndex]);

  // Only one monitor keeps a selection: another page starting one clears ours.
  useEffect(
    () =>
      listen('area-selection-started', (e) => {
        const d = displayRef.current;
        if (d && e.payload?.displayId !== d.id) {
          setSelection(null);
          setDrawing(false);
          setDrag(null);
        }
      }),
    [],
  );

  const onMouseDown = (e: ReactMouseEvent) => {
    if (e.button !== 0) return;
    const x = e.clientX;
    const y = e.clientY;
    const handle = hitTest(selection, x, y);
    if (handle && selection) {
      setDrag({ handle, mouse: { x, y }, origin: { ...selection } });
      return;
    }
    if (display) void emit('area-selection-started', { displayId: display.id });
    drawStart.current = { x, y };
    setSelection({ x, y, width: 0, height: 0 });
    setDrawing(true);
  };

  const onMouseMove = (e: ReactMouseEvent) => {
    const x = e.clientX;
    const y = e.clientY;
    if (drawing) {
      setSelection(drawTo(drawStart.current, x, y, pageSize()));
    } else if (drag) {
      setSelection(dragHandle(drag.handle, drag.origin, x - drag.mouse.x, y - drag.mouse.y, pageSize()));
    } else {
      setHovered(hitTest(selection, x, y));
    }
  };

  const endDrag = () => {
    setDrawing(false);
    setDrag(null);
  };

  const confirm = async () => {
    if (!selection || !display || !canConfirm(selection, display)) return;
    const width = Math.round(selection.width);
    const height = Math.round(selection.height);
    trackAnalyticsEvent('click_button', { screen_name: SCREEN, element_id: 'button_start_recording', width, height });
    trackAnalyticsEvent('capture_mode_select', { mode: 'area' });
    const area = toPhysicalArea(selection, display);
    trackAnalyticsEvent('click_button', { screen_name: SCREEN, element_id: 'button_select_area' });
    trackAnalyticsEvent('capture_mode_select', { mode: 'area' });
    await page.handOver({ kind: 'area', area }, { area });
  };

  const cancelFromLayer = () => {
    // The layer reports its own cancel before the page's.
    trackAnalyticsEvent('click_button', { screen_name: SCREEN, element_id: 'button_cancel' });
    void page.cancel();
  };

  const showCard = !!selection && !drawing && !drag && selection.width > 10 && selection.height > 10;
  const cursor = drag ? (drag.handle === 'move' ? 'grabbing' : 'pointer') : cursorFor(hovered, drawing);

  return (
    <ThemeRoot>
      <div
        className="picker-layer"
        data-testid="area-layer"
        style={{ cursor }}
        onMouseDown={onMouseDown}
        onMouseMove={onMouseMove}
        onMouseUp={endDrag}
        onMouseLeave={endDrag}
        onContextMenu={(e) => e.preventDefault()}
      >
        <div className="picker-backdrop" style={page.still ? { backgroundImage: `url("${page.still}")` } : undefined} />
        <div className="area-dim" />
        {selection && (
          <>
            <div
              className="area-selection"
              data-testid="area-selection"
              style={{ left: selection.x, top: selection.y, width: selection.width, height: selection.height }}
            />
            {!drawing &&
              CORNERS.map(([name, at]) => {
                const [x, y] = at(selection);
                return <div key={name} className="area-handle" style={{ left: x, top: y }} />;
              })}
            <div className="area-badge" style={{ left: selection.x, top: selection.y }}>
              {Math.round(selection.width)} × {Math.round(selection.height)}
            </div>
          </>
        )}
        {showCard && selection && (
          <div
            className="picker-card"
            data-testid="area-confirm"
            style={{ left: selection.x + selection.width / 2, top: selection.y + selection.height / 2 }}
            onMouseDown={(e) => e.stopPropagation()}
            onMouseMove={(e) => e.stopPropagation()}
          >
            <h2>{t('capture.modes.area')}</h2>
            <div className="picker-subtitle">
              {Math.round(selection.width)} × {Math.round(selection.height)}
            </div>
            <div className="picker-buttons">
              <button type="button" className="picker-btn" onClick={() => void confirm()}>
                {t('capture.picker.startRecording')}
              </button>
              <button type="button" className="picker-btn soft" onClick={cancelFromLayer}>
                {t('common.buttons.cancel')}
              </button>
            </div>
          </div>
        )}
        <PickerInstruction textKey="capture.picker.dragToSelect" />
      </div>
    </ThemeRoot>
  );
}
