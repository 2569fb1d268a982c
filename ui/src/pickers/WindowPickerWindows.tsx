import { useCallback, useEffect, useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { reportError, reportWarning, trackAnalyticsEvent } from '../diagnostics';
import { Icon } from '../icons/Icon';
import { invoke } from '../shell/ipc';
import { ThemeRoot } from '../theme/ThemeRoot';
import { errorText, type DisplayRecord } from './pickerPage';
import { PickerCardFoot, PickerInstruction, PickerStatusCard } from './PickerStatusCard';
import { usePickerPage, useVisibleInterval } from './usePickerPage';
import { cursorMoved, cutTitle, nextTarget, pageRect, windowsOnDisplay, type WindowRecord } from './windowPicking';
import './pickers.css';

const SCREEN = 'window_picker';
const LIST_RELOAD_MS = 500;
const CURSOR_POLL_MS = 10;

// Dims the page and cuts a hole over the hovered window.
function drawDim(canvas: HTMLCanvasElement | null, hole: ReturnType<typeof pageRect> | null) {
  if (!canvas) return;
  canvas.width = window.innerWidth;
  canvas.height = window.innerHeight;
  const ctx = canvas.getContext('2d');
  if (!ctx) return;
  ctx.clearRect(0, 0, canvas.width, canvas.height);
  ctx.fillStyle = 'rgba(0, 0, 0, 0.45)';
  ctx.fillRect(0, 0, canvas.width, canvas.height);
  if (hole) ctx.clearRect(hole.left, hole.top, hole.width, hole.height);
}

// Reads its own display and media choices from the address when it is built.
export function WindowPickerWindows() {
  const { t } = useTranslation();
  const page = usePickerPage({
    screenName: SCREEN,
    modeClass: 'window-picker-mode',
    closeCommand: 'close_window_picker',
    closeContext: 'windows_picker_close',
    selectContext: 'windows_picker_select',
  });
  const [display, setDisplay] = useState<DisplayRecord | null>(null);
  const [windows, setWindows] = useState<WindowRecord[]>([]);
  const [hovered, setHovered] = useState<WindowRecord | null>(null);
  const [loading, setLoading] = useState(true);
  const [error, setError] = useState<string | null>(null);
  // No point yet: the first poll always counts, even for a pointer resting at (0, 0).
  const lastPoint = useRef({ x: Number.NaN, y: Number.NaN });
  const canvas = useRef<HTMLCanvasElement>(null);
  const stopped = useRef(false);

  const load = useCallback(async () => {
    if (stopped.current) return;
    try {
      const displays = await invoke('get_all_displays');
      const d = displays[page.displayIndex];
      if (!d) {
        stopped.current = true;
        setError(t('capture.picker.displayNotFound'));
        setLoading(false);
        return;
      }
      const list = await invoke('get_windows_windows');
      setDisplay(d);
      setWindows(windowsOnDisplay(list, d));
      setLoading(false);
    } catch (err) {
      setError(errorText(err));
      setLoading(false);
      reportError(err, 'windows_picker_load');
    }
  }, [page.displayIndex, t]);

  useEffect(() => {
    void load();
  }, [load]);
  useVisibleInterval(load, LIST_RELOAD_MS, error === null);

  const windowsRef = useRef(windows);
  windowsRef.current = windows;
  const hoveredRef = useRef(hovered);
  hoveredRef.current = hovered;
  const card = useRef<HTMLDivElement>(null);
  useVisibleInterval(
    () => {
      if (!display) return;
      return invoke('get_mouse_info')
        .then(([x, y]) => {
          if (!cursorMoved(lastPoint.current, x, y)) return;
          lastPoint.current = { x, y };
          const box = card.current?.getBoundingClientRect();
          const cardBox = box ? { left: box.left, top: box.top, width: box.width, height: box.height } : null;
          const next = nextTarget(hoveredRef.current, cardBox, windowsRef.current, display, x, y);
          setHovered((prev) => (prev?.hwnd === next?.hwnd && prev?.x === next?.x && prev?.width === next?.width ? prev : next));
        })
        .catch(() => {});
    },
    CURSOR_POLL_MS,
    display !== null && windows.length > 0,
  );

  // A hovered window that left the list is hovered no more.
  useEffect(() => {
    if (hovered && !windows.some((w) => w.hwnd === hovered.hwnd)) setHovered(null);
  }, [windows, hovered]);

  const rect = hovered && display ? pageRect(hovered, display) : null;
  useEffect(() => {
    drawDim(canvas.current, rect);
    const onResize = () => drawDim(canvas.current, rect);
    window.addEventListener('resize', onResize);
    return () => window.removeEventListener('resize', onResize);
  }, [rect?.left, rect?.top, rect?.width, rect?.height]); // eslint-disable-line react-hooks/exhaustive-deps

  const start = async () => {
    if (!hovered) return;
    const chosen = hovered;
    trackAnalyticsEvent('click_button', { screen_name: SCREEN, element_id: 'button_select_window' });
    trackAnalyticsEvent('capture_mode_select', { mode: 'window' });
    try {
      const valid = await invoke('validate_window_hwnd', { hwnd: chosen.hwnd });
      if (!valid) {
        // One message for every window, so the reports group; the handle rides
        // along as a value and the title stays on this machine.
        reportWarning('Window became invalid before selection', 'windows_picker_select', {
          hwnd: chosen.hwnd, title_length: chosen.title.length,
        });
        return;
      }
    } catch (err) {
      reportError(err, 'windows_picker_select', { hwnd: chosen.hwnd, title_length: chosen.title.length });
      return;
    }
    await page.handOver(
      { kind: 'window', hwnd: chosen.hwnd, title: chosen.title },
      { hwnd: chosen.hwnd, title_length: chosen.title.length },
    );
  };

  return (
    <ThemeRoot>
      <div className="picker-layer" onContextMenu={(e) => e.preventDefault()}>
        <div className="picker-backdrop" style={page.still ? { backgroundImage: `url("${page.still}")` } : undefined} />
        <canvas ref={canvas} className="picker-canvas" />
        {error !== null ? (
          <PickerStatusCard title={t('capture.picker.errorOccurred')} error={error} onClose={() => void page.cancel()} />
        ) : loading ? (
          <PickerStatusCard title={t('capture.picker.loadingWindows')} />
        ) : (
          <>
            {hovered && rect && (
              <>
                <div
                  className="picker-highlight"
                  data-testid="window-highlight"
                  style={{ left: rect.left, top: rect.top, width: rect.width, height: rect.height }}
                />
                <div
                  ref={card}
                  className="picker-card"
                  data-testid="window-card"
                  style={{ left: rect.left + rect.width / 2, top: rect.top + rect.height / 2 }}
                >
                  <div className="picker-icon">
                    {hovered.icon ? <img alt="" src={`data:image/png;base64,${hovered.icon}`} /> : <Icon name="window" size={40} />}
                  </div>
                  <h2>{hovered.class_name}</h2>
                  <div className="picker-subtitle" data-testid="window-title">
                    {cutTitle(hovered.title)}
                  </div>
                  <PickerCardFoot width={hovered.width} height={hovered.height} onStart={() => void start()} />
                </div>
              </>
            )}
            <PickerInstruction textKey="capture.picker.hoverToSelect" />
          </>
        )}
      </div>
    </ThemeRoot>
  );
}
