// The part of a picker page that every kind shares: its monitor, its media
// choices (kept fresh by "picker-params-update"), its look, Escape to cancel,
// and the hand-over to the recording bar.
import { useCallback, useEffect, useRef, useState } from 'react';
import { reportError, trackAnalyticsEvent, useScreenView } from '../diagnostics';
import type { ReportExtra } from '../diagnostics/crashReport';
import { listen } from '../shell/events';
import { convertFileSrc } from '../shell/assets';
import { invoke } from '../shell/ipc';
import { currentWindowLabel } from '../shell/label';
import {
  applyParamsUpdate,
  displayIndexFromLabel,
  handOverArgs,
  pickerParamsFromSearch,
  type HandOverTarget,
  type PickerParams,
} from './pickerPage';

export interface PickerPageOptions {
  screenName: 'area_selector' | 'window_picker' | 'monitor_picker';
  modeClass: string;
  closeCommand: 'close_area_selector' | 'close_window_picker' | 'close_monitor_picker';
  closeContext: string;
  selectContext: string;
}

export function usePickerPage(o: PickerPageOptions) {
  const [displayIndex] = useState(() => displayIndexFromLabel(currentWindowLabel()));
  const [params, setParams] = useState<PickerParams>(() => pickerParamsFromSearch(location.search));
  const paramsRef = useRef(params);
  paramsRef.current = params;

  useScreenView(o.screenName);

  useEffect(() => {
    const root = document.documentElement;
    root.classList.add(o.modeClass, 'picker-page');
    document.body.classList.add(o.modeClass, 'picker-page');
    return () => {
      root.classList.remove(o.modeClass, 'picker-page');
      document.body.classList.remove(o.modeClass, 'picker-page');
    };
  }, [o.modeClass]);

  // The still of this monitor that the core took before showing the window:
  // this platform's app windows are opaque, so the page draws it underneath.
  const [still, setStill] = useState<string | null>(null);
  const loadStill = useCallback(() => {
    invoke('get_picker_still', { display: displayIndex })
      .then((path) => setStill(path ? `${convertFileSrc(path)}?v=${Date.now()}` : null))
      .catch(() => setStill(null));
  }, [displayIndex]);
  useEffect(loadStill, [loadStill]);

  useEffect(
    () =>
      listen('picker-params-update', (e) => {
        setParams((p) => applyParamsUpdate(p, e.payload));
        loadStill();
      }),
    [loadStill],
  );

  const cancel = useCallback(async () => {
    trackAnalyticsEvent('click_button', { screen_name: o.screenName, element_id: 'button_cancel' });
    try {
      await invoke(o.closeCommand);
    } catch (err) {
      console.error(`[${o.screenName}] Failed to close:`, err);
      reportError(err, o.closeContext);
    }
  }, [o.closeCommand, o.closeContext, o.screenName]);

  useEffect(() => {
    const onKey = (e: KeyboardEvent) => {
      if (e.key === 'Escape') void cancel();
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, [cancel]);

  const handOver = useCallback(
    async (target: HandOverTarget, extra: ReportExtra) => {
      try {
        await invoke('open_recording_control', { ...handOverArgs(target, paramsRef.current) });
      } catch (err) {
        console.error(`[${o.screenName}] Failed to open the recording control:`, err);
        reportError(err, o.selectContext, extra);
      }
    },
    [o.screenName, o.selectContext],
  );

  return { displayIndex, params, cancel, handOver, still };
}

// Runs fn every ms milliseconds while the page is visible and enabled holds. A
// tick that finds the previous run's promise unsettled is skipped: the page's
// calls share the browser's few connections to the core with every other
// window, and polls that pile up there starve the rest (the still among them).
const VISIBILITY_RECHECK_MS = 500;

export function useVisibleInterval(fn: () => void | Promise<unknown>, ms: number, enabled: boolean) {
  const fnRef = useRef(fn);
  fnRef.current = fn;
  const running = useRef(false);
  const [visible, setVisible] = useState(() => document.visibilityState !== 'hidden');
  useEffect(() => {
    const onChange = () => setVisible(document.visibilityState !== 'hidden');
    document.addEventListener('visibilitychange', onChange);
    // A window built hidden and shown as the page loads can miss its change event
    // on some desktops and would wait for ever: the state is read again now and then.
    const recheck = setInterval(onChange, VISIBILITY_RECHECK_MS);
    return () => {
      document.removeEventListener('visibilitychange', onChange);
      clearInterval(recheck);
    };
  }, []);
  useEffect(() => {
    if (!enabled || !visible) return;
    const id = setInterval(() => {
      if (running.current) return;
      const run = fnRef.current();
      if (!run) return;
      running.current = true;
      void run.finally(() => {
        running.current = false;
      });
    }, ms);
    return () => clearInterval(id);
  }, [enabled, visible, ms]);
  return visible;
}
