// The keystroke captions of a capture, asked from the core: for a new project
// with the text size scaled to the video, and for a reset at the plain size.
// A failure leaves the text lane empty; the editor opens all the same.
//
//   loadKeyboardData, keystrokeOverlaysForNewProject, keystrokeOverlaysForReset
import { reportError } from '../../diagnostics/crashReport';
import { invoke } from '../../shell/ipc';
import { isMacPlatform } from '../platform';
import type { TimelineTextSegment } from '../timeline/types';
import { keyboardEventsToTextSegments, type KeyboardData } from './keystrokes';
import { scaleSizeForVideoHeight } from './scaleSize';

export function loadKeyboardData(recordingId: string): Promise<KeyboardData | null> {
  return invoke('load_keyboard_data', { recordingId });
}

export async function keystrokeOverlaysForNewProject(
  recordingId: string,
  sourceDuration: number,
  videoHeight?: number | null,
): Promise<TimelineTextSegment[]> {
  try {
    const data = await loadKeyboardData(recordingId);
    if (!data?.events?.length) return [];
    const fontSize = videoHeight ? scaleSizeForVideoHeight(videoHeight, 20) : 20;
    return keyboardEventsToTextSegments(data, { isMac: isMacPlatform(), videoDuration: sourceDuration, style: { fontSize } });
  } catch (error) {
    console.error('Failed to convert keyboard data:', error);
    reportError(error, 'v2_keyboard_data_convert', { recordingId });
    return [];
  }
}

export async function keystrokeOverlaysForReset(recordingId: string, sourceDuration: number): Promise<TimelineTextSegment[]> {
  try {
    const data = await loadKeyboardData(recordingId);
    if (!data?.events?.length) return [];
    return keyboardEventsToTextSegments(data, { isMac: isMacPlatform(), videoDuration: sourceDuration });
  } catch (error) {
    console.error('Failed to load keyboard data for reset:', error);
    reportError(error, 'v2_keyboard_data_reset', { recordingId });
    return [];
  }
}
