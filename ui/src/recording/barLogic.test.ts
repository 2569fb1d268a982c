import { describe, expect, it } from 'vitest';
import { formatElapsed, isStopOfRunningCapture, isWindowGoneError, pickWebcamMimeType, savingPhaseKey, startOptions } from './barLogic';
import { uploadWebcamInSlices, webcamStartOffsetMs } from './webcamUpload';

describe('recording bar rules', () => {
  it.each([
    [0, '00:00'],
    [65, '01:05'],
    [3725, '62:05'],
    [7500, '125:00'],
  ])('%i seconds read %s', (s, text) => {
    expect(formatElapsed(s)).toBe(text);
  });

  it('takes only the event of a capture being stopped as the core ending it', () => {
    // 0 % is sent before the id is even checked, so any page's stray stop sends it.
    expect(isStopOfRunningCapture({ phase: 'encoding', progress: 10 })).toBe(true);
    for (const p of [{ phase: 'encoding', progress: 0 }, { phase: 'metadata', progress: 10 }, null]) {
      expect(isStopOfRunningCapture(p)).toBe(false);
    }
  });

  it('takes the first format the recorder supports, else plain WebM unchecked', () => {
    expect(pickWebcamMimeType((t) => t === 'video/mp4;codecs=avc1' || t === 'video/mp4')).toBe('video/mp4;codecs=avc1');
    expect(pickWebcamMimeType((t) => t.startsWith('video/webm'))).toBe('video/webm;codecs=vp9');
    expect(pickWebcamMimeType(() => false)).toBe('video/webm');
  });

  it('starts a monitor capture of index 0 from an empty address, audio only as given', () => {
    expect(startOptions({ captureMode: '', targetMonitor: 0, systemAudioEnabled: false })).toEqual({
      capture_mode: 'monitor',
      target_window: null,
      target_monitor: 0,
      target_monitor_id: null,
      windows_hwnd: null,
      capture_area: null,
      fps: 30,
      resolution: 'auto',
      include_microphone: false,
      audio_device: null,
      include_system_audio: false,
      enable_auto_edit: false,
      camera: null,
    });
    expect(startOptions({ captureMode: 'monitor', targetMonitor: 0, systemAudioEnabled: true, micDevice: 'm' })).toMatchObject({
      include_microphone: true,
      audio_device: 'm',
      include_system_audio: true,
    });
  });

  it.each([
    ['Window with HWND 123 not found', true],
    ['Failed to initialize window capture for HWND 9', true],
    ['Target window is no longer available', true],
    ['Invalid window HWND', true],
    ['Failed to start FFmpeg', false],
  ])('"%s" means the window is gone: %s', (text, gone) => {
    expect(isWindowGoneError(text)).toBe(gone);
  });

  it('labels every phase the core and the bar report', () => {
    expect(savingPhaseKey('finalizing')).toBe('recording.saving.finalizing');
    expect(savingPhaseKey(undefined)).toBe('recording.status.saving');
  });
});

describe('webcam upload in slices', () => {
  it('sends each slice once, in order, the last one short', async () => {
    const bytes = new Uint8Array(10).map((_, i) => i);
    const sent: [number[], number][] = [];
    const total = await uploadWebcamInSlices(new Blob([bytes]), async (b, offset) => {
      sent.push([Array.from(b), offset]);
    }, 4);
    expect(total).toBe(10);
    expect(sent).toEqual([
      [[0, 1, 2, 3], 0],
      [[4, 5, 6, 7], 4],
      [[8, 9], 8],
    ]);
  });

  it('stops at the first failed slice and sends nothing for an empty video', async () => {
    let calls = 0;
    const failing = uploadWebcamInSlices(new Blob([new Uint8Array(10)]), async () => {
      calls += 1;
      if (calls === 2) throw 'Failed to write webcam chunk: disk full';
    }, 4);
    await expect(failing).rejects.toBe('Failed to write webcam chunk: disk full');
    expect(calls).toBe(2);
    expect(await uploadWebcamInSlices(new Blob([]), async () => { throw 'never'; })).toBe(0);
  });

  it('knows the webcam offset only when both start times are', () => {
    expect(webcamStartOffsetMs(1500, 1000)).toBe(500);
    expect(webcamStartOffsetMs(0, 1000)).toBeNull();
  });
});
