import { useCallback, useEffect, useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { reportError, trackAnalyticsEvent } from '../diagnostics';
import { Icon } from '../icons/Icon';
import { invoke } from '../shell/ipc';
import { ThemeRoot } from '../theme/ThemeRoot';
import { errorText, type DisplayRecord } from './pickerPage';
import { PickerCardFoot, PickerInstruction, PickerStatusCard } from './PickerStatusCard';
import { usePickerPage, useVisibleInterval } from './usePickerPage';
import { cursorMoved, hoveredDisplay } from './windowPicking';
import './pickers.css';

const SCREEN = 'monitor_picker';
const CURSOR_POLL_MS = 10;

function drawDim(canvas: HTMLCanvasElement | null, display: DisplayRecord | null, lit: boolean) {
  if (!canvas || !display) return;
  const s = display.scale_factor || 1;
  const r = window.devicePixelRatio || 1;
  const w = display.width / s;
  const h = display.height / s;
  canvas.style.width = `${w}px`;
  canvas.style.height = `${h}px`;
  canvas.width = Math.round(w * r);
  canvas.height = Math.round(h * r);
  const ctx = canvas.getContext('2d');
  if (!ctx) return;
  ctx.clearRect(0, 0, canvas.width, canvas.height);
  if (lit) return;
  ctx.fillStyle = 'rgba(0, 0, 0, 0.45)';
  ctx.fillRect(0, 0, canvas.width, canvas.height);
}

export function MonitorPicker() {
  const { t } = useTranslation();
  const page = usePickerPage({
    screenName: SCREEN,
    modeClass: 'monitor-picker-mode',
    closeCommand: 'close_monitor_picker',
    closeContext: 'monitor_picker_close',
    selectContext: 'monitor_picker_select',
  });
  const [displays, setDisplays] = useState<DisplayRecord[] | null>(null);
  const [own, setOwn] = useState<DisplayRecord | null>(null);
  const [hovered, setHovered] = useState<DisplayRecord | null>(null);
  const [loading, setLoading] = useState(true);
  const [error, setError] = useState<string | null>(null);
  // No point yet: the first poll always counts, even for a pointer resting at (0, 0).
  const lastPoint = useRef({ x: Number.NaN, y: Number.NaN });
  const canvas = useRef<HTMLCanvasElement>(null);

  const load = useCallback(async () => {
    try {
      const list = await invoke('get_all_displays');
      const d = list[page.displayIndex];
      if (!d) throw new Error(`Display ${page.displayIndex} not found`);
      setDisplays(list);
      setOwn(d);
      setError(null);
    } catch (err) {
      setError(errorText(err));
      reportError(err, 'monitor_picker_load');
    } finally {
      setLoading(false);
    }
  }, [page.displayIndex]);

  const visible = useVisibleInterval(() => {
    if (!displays || !own) return;
    return invoke('get_mouse_info')
      .then(([x, y]) => {
        if (!cursorMoved(lastPoint.current, x, y)) return;
        lastPoint.current = { x, y };
        const next = hoveredDisplay(displays, x, y);
        setHovered(next && next.id === own.id ? next : null);
      })
      .catch(() => {});
  }, CURSOR_POLL_MS, displays !== null);

  useEffect(() => {
    if (visible) void load();
  }, [visible, load]);

  const lit = hovered !== null && own !== null && hovered.id === own.id;
  useEffect(() => {
    drawDim(canvas.current, own, lit);
    const onResize = () => drawDim(canvas.current, own, lit);
    window.addEventListener('resize', onResize);
    return () => window.removeEventListener('resize', onResize);
  }, [own, lit]);

  const start = async () => {
    if (!displays || !hovered) return;
    const index = displays.findIndex((d) => d.id === hovered.id);
    trackAnalyticsEvent('click_button', { screen_name: SCREEN, element_id: 'button_select_monitor' });
    trackAnalyticsEvent('capture_mode_select', { mode: 'monitor' });
    await page.handOver({ kind: 'monitor', index, id: hovered.id }, { displayId: hovered.id });
  };

  const index = own && displays ? displays.findIndex((d) => d.id === own.id) + 1 : 0;
  return (
    <ThemeRoot>
      <div
        className="picker-layer"
        data-testid="monitor-layer"
        onClick={(e) => {
          if (e.target === e.currentTarget && error === null && !loading) void page.cancel();
        }}
        onContextMenu={(e) => e.preventDefault()}
      >
        <div className="picker-backdrop" style={page.still ? { backgroundImage: `url("${page.still}")` } : undefined} />
        <canvas ref={canvas} className="picker-canvas" />
        {error !== null ? (
          <PickerStatusCard title={t('capture.picker.errorOccurred')} error={error} onClose={() => void page.cancel()} />
        ) : loading ? (
          <PickerStatusCard title={t('capture.picker.loadingMonitors')} />
        ) : (
          <>
            {lit && own && (
              <>
                <div className="picker-highlight" style={{ inset: 0 }} />
                <div className="picker-card centered" data-testid="monitor-card">
                  <div className="picker-icon">
                    <Icon name="monitor" size={40} />
                  </div>
                  <h2 data-testid="monitor-label">
                    {t('capture.picker.display', { index })}
                    {own.is_main ? ` (${t('capture.picker.mainDisplay')})` : ''}
                  </h2>
                  <PickerCardFoot width={own.width} height={own.height} onStart={() => void start()} />
                </div>
              </>
            )}
            <PickerInstruction textKey="capture.picker.selectMonitor" />
          </>
        )}
      </div>
    </ThemeRoot>
  );
}
