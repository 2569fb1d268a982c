import { definedFields } from '../shell/json';
import type { EditorParams, LaunchParams, RecordingControlParams } from './launchParams';

export type { EditorParams, RecordingControlParams } from './launchParams';

export type Route =
  | { screen: 'WindowPickerWindows'; bodyClass: 'window-picker-mode' }
  | { screen: 'MonitorPicker'; bodyClass: 'monitor-picker-mode' }
  | { screen: 'AreaSelector'; bodyClass: 'area-selector-mode' }
  | { screen: 'RecordingControlBar'; bodyClass: 'recording-control-mode'; params: RecordingControlParams }
  | { screen: 'VideoEditorV2'; params: EditorParams }
  | { screen: 'TermsScreen' }
  | { screen: 'LibraryWindow' }
  | { screen: 'SettingsWindow' }
  | { screen: 'MainWindow' };

export type ScreenName = Route['screen'];

function recordingControlParams(p: LaunchParams): RecordingControlParams {
  const out: RecordingControlParams = {
    captureMode: p.captureMode,
    targetMonitor: p.targetMonitor,
    systemAudioEnabled: p.systemAudioEnabled,
  };
  const optional = {
    targetMonitorId: p.targetMonitorId,
    targetWindowId: p.targetWindowId,
    targetWindowHwnd: p.targetWindowHwnd,
    targetWindowTitle: p.targetWindowTitle,
    captureArea: p.captureArea,
    micDevice: p.micDevice,
    cameraDevice: p.cameraDevice,
  };
  return { ...out, ...definedFields(optional) };
}

// First match wins. The picker paths come before every query marker, and the
// markers count by presence alone. The window picker has one variant for every
// platform: the shell draws the same overlay everywhere.
export function selectRoute(p: LaunchParams): Route {
  if (p.path === '/window-picker') return { screen: 'WindowPickerWindows', bodyClass: 'window-picker-mode' };
  if (p.path === '/monitor-picker') return { screen: 'MonitorPicker', bodyClass: 'monitor-picker-mode' };
  if (p.areaSelector) return { screen: 'AreaSelector', bodyClass: 'area-selector-mode' };
  if (p.recordingControl) {
    return { screen: 'RecordingControlBar', bodyClass: 'recording-control-mode', params: recordingControlParams(p) };
  }
  if (p.path === '/editor-v2.html' && p.hasRecordingId && p.hasVideoPath) {
    return { screen: 'VideoEditorV2', params: { recordingId: p.recordingId, videoPath: p.videoPath } };
  }
  if (p.terms) return { screen: 'TermsScreen' };
  if (p.library) return { screen: 'LibraryWindow' };
  if (p.settings) return { screen: 'SettingsWindow' };
  return { screen: 'MainWindow' };
}
