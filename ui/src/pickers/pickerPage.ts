// What the three picker pages share: which monitor a page covers, the media
// choices it hands on, and the arguments of the hand-over to the bar.
import type { JsonObject } from '../shell/json';
import type { CaptureArea } from '../page/launchParams';
import type { DisplayInfo } from '../shell/commandMap.generated';

// A monitor as get_all_displays answers it (the core's DisplayInfo).
export type DisplayRecord = DisplayInfo;

export interface PickerParams {
  micDevice: string | null;
  cameraDevice: string | null;
  systemAudioEnabled: boolean;
}

// The third "-" field of the page's own window label ("area-selector-1" → 1);
// 0 when it is missing or not a number.
export function displayIndexFromLabel(label: string): number {
  const field = label.split('-')[2];
  if (field === undefined) return 0;
  const n = Number.parseInt(field, 10);
  return Number.isFinite(n) ? n : 0;
}

export function pickerParamsFromSearch(search: string): PickerParams {
  const q = new URLSearchParams(search);
  return {
    micDevice: q.get('micDevice') || null,
    cameraDevice: q.get('cameraDevice') || null,
    systemAudioEnabled: q.get('systemAudioEnabled') === 'true',
  };
}

// The devices are replaced as sent (null included); the switch only when sent.
export function applyParamsUpdate(current: PickerParams, payload: unknown): PickerParams {
  if (payload === null || typeof payload !== 'object') return current;
  const p = payload as JsonObject;
  const text = (v: unknown) => (typeof v === 'string' ? v : null);
  return {
    micDevice: text(p.micDevice),
    cameraDevice: text(p.cameraDevice),
    systemAudioEnabled: typeof p.systemAudioEnabled === 'boolean' ? p.systemAudioEnabled : current.systemAudioEnabled,
  };
}

// Half-open on the right and bottom, so a point on a shared edge belongs to one display.
export function displayContains(d: DisplayRecord, x: number, y: number): boolean {
  return d.x <= x && x < d.x + d.width && d.y <= y && y < d.y + d.height;
}

export interface HandOverArgs {
  captureMode: 'area' | 'windows_window' | 'monitor';
  targetMonitor: number | null;
  targetMonitorId?: number;
  targetWindowHwnd: number | null;
  targetWindowTitle: string | null;
  captureArea: CaptureArea | null;
  micDevice: string | null;
  cameraDevice: string | null;
  systemAudioEnabled: boolean;
}

export type HandOverTarget =
  | { kind: 'area'; area: CaptureArea }
  | { kind: 'window'; hwnd: number; title: string }
  | { kind: 'monitor'; index: number; id: number };

export function handOverArgs(target: HandOverTarget, params: PickerParams): HandOverArgs {
  const base = {
    targetMonitor: null,
    targetWindowHwnd: null,
    targetWindowTitle: null,
    captureArea: null,
    ...params,
  };
  switch (target.kind) {
    case 'area':
      return { ...base, captureMode: 'area', captureArea: target.area };
    case 'window':
      return { ...base, captureMode: 'windows_window', targetWindowHwnd: target.hwnd, targetWindowTitle: target.title };
    case 'monitor':
      return { ...base, captureMode: 'monitor', targetMonitor: target.index, targetMonitorId: target.id };
  }
}

export function errorText(err: unknown): string {
  if (typeof err === 'string') return err;
  if (err instanceof Error) return err.message;
  return JSON.stringify(err);
}
