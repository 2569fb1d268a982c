// What a window shows is fixed by the address the core gave it. The page reads
// it once, at start, and never looks at it again.
import { definedFields, isJsonObject } from '../shell/json';

export interface CaptureArea {
  x: number;
  y: number;
  width: number;
  height: number;
}

// An integer parameter: absent when it was not given (or, where the table
// says so, given empty), null when its text does not start with a number.
export type IntParam = number | null;

// What the recording bar is started with: the capture the user chose.
export interface RecordingControlParams {
  captureMode: string;
  targetMonitor: IntParam;
  targetMonitorId?: IntParam;
  targetWindowId?: IntParam;
  targetWindowHwnd?: IntParam;
  targetWindowTitle?: string;
  captureArea?: CaptureArea;
  micDevice?: string;
  cameraDevice?: string;
  systemAudioEnabled: boolean;
}

export interface EditorParams {
  recordingId: string;
  videoPath: string;
}

export interface LaunchParams extends RecordingControlParams, EditorParams {
  path: string;
  fullUrl: string;
  areaSelector: boolean;
  recordingControl: boolean;
  terms: boolean;
  library: boolean;
  settings: boolean;
  systemAudioEnabledRaw: string | null;
  hasRecordingId: boolean;
  hasVideoPath: boolean;
}

// Leading decimal digits with an optional sign; the rest of the text is
// ignored, as a user of the address would expect from "3px" or "12abc".
function readInt(text: string): IntParam {
  const match = /^\s*([+-]?\d+)/.exec(text);
  return match ? Number.parseInt(match[1]!, 10) : null;
}

function optionalInt(query: URLSearchParams, key: string): IntParam | undefined {
  const text = query.get(key);
  return text === null || text === '' ? undefined : readInt(text);
}

function optionalText(query: URLSearchParams, key: string): string | undefined {
  const text = query.get(key);
  return text === null || text === '' ? undefined : text;
}

function readCaptureArea(text: string | null): CaptureArea | undefined {
  if (text === null || text === '') return undefined;
  let value: unknown;
  try {
    value = JSON.parse(text);
  } catch {
    return undefined;
  }
  if (!isJsonObject(value)) return undefined;
  const { x, y, width, height } = value;
  const numbers = [x, y, width, height];
  if (!numbers.every((n) => typeof n === 'number' && Number.isFinite(n))) return undefined;
  return { x: x as number, y: y as number, width: width as number, height: height as number };
}

// URLSearchParams decodes every value exactly once; no value is decoded again,
// so "50%25%20done" reaches the screens as "50% done".
export function parseLaunchParams(address: string | URL): LaunchParams {
  const url = typeof address === 'string' ? new URL(address, 'http://127.0.0.1/') : address;
  const query = url.searchParams;
  const systemAudioEnabledRaw = query.get('systemAudioEnabled');
  const targetMonitorText = query.get('targetMonitor');

  const params: LaunchParams = {
    path: url.pathname,
    fullUrl: url.href,
    areaSelector: query.has('areaSelector'),
    recordingControl: query.has('recording-control'),
    terms: query.has('terms'),
    library: query.has('library'),
    settings: query.has('settings'),
    captureMode: query.get('captureMode') || 'monitor',
    targetMonitor: targetMonitorText ? readInt(targetMonitorText) : 0,
    systemAudioEnabled: systemAudioEnabledRaw === 'true',
    systemAudioEnabledRaw,
    recordingId: query.get('recordingId') ?? '',
    videoPath: query.get('videoPath') ?? '',
    hasRecordingId: query.has('recordingId'),
    hasVideoPath: query.has('videoPath'),
  };
  const optional = {
    targetMonitorId: optionalInt(query, 'targetMonitorId'),
    targetWindowId: optionalInt(query, 'targetWindowId'),
    targetWindowHwnd: optionalInt(query, 'targetWindowHwnd'),
    targetWindowTitle: optionalText(query, 'targetWindowTitle'),
    captureArea: readCaptureArea(query.get('captureArea')),
    micDevice: optionalText(query, 'micDevice'),
    cameraDevice: optionalText(query, 'cameraDevice'),
  };
  return { ...params, ...definedFields(optional) };
}

let pageParams: LaunchParams | null = null;

export function pageLaunchParams(): LaunchParams {
  pageParams ??= parseLaunchParams(location.href);
  return pageParams;
}
