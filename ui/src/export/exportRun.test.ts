import { describe, expect, it } from 'vitest';
import { video } from '../editor/testing/fixtures';
import { newProjectDefaults } from '../editor/state/project';
import { ExportRun, type RunInputs } from './exportRun';
import { INITIAL_EXPORT_SETTINGS } from './exportSizes';
import { errorKind, renderReportBody, sendRenderReport } from './renderReport';

const inputs = (segments = [video(0, 3)], settings = {}): RunInputs => ({
  project: { ...newProjectDefaults(), mainVideoSegments: segments },
  settings: { ...INITIAL_EXPORT_SETTINGS, ...settings },
  videoPath: '/r/cap/recording.mp4', videoWidth: 320, videoHeight: 180, captureScaleFactor: 1, sourceDuration: 3,
  cursorData: [], webcamPath: null,
});

describe('start checks', () => {
  const zeroSpeed = { ...video(0, 3), speed: 0 };
  it.each([
    ['no WebCodecs', inputs(), '/v/out.mp4', false, 'WebCodecs API not supported in this browser'],
    ['no segments', inputs([]), '/v/out.mp4', true, 'No segments to export'],
    ['a speed of 0', inputs([zeroSpeed]), '/v/out.mp4', true, 'A segment has a speed of 0 or less; fix it in the timeline'],
    ['the capture itself', inputs(), '/r/cap/recording.mp4', true, 'The export cannot replace a file of the capture'],
    ['a zero-length timeline', inputs([video(0, 0)]), '/v/out.mp4', true, 'Nothing to export'],
    ['a good run', inputs(), '/v/out.MP4', true, null],
  ])('%s', (_name, i, path, webCodecs, want) => expect(ExportRun.startCheck(i, path, webCodecs)).toBe(want));
});

describe('render report', () => {
  const base = {
    deviceId: 'd', deviceOs: 'linux', appVersion: '1.0', email: 'me@example.com', videoDuration: 3, renderSeconds: 4.6,
    outputSize: 1234, compressedSize: 99, width: 320, height: 180, format: 'mp4',
  };

  it('keeps the service order and sends the e-mail only with consent', () => {
    const body = renderReportBody(base);
    expect(Object.keys(body)).toEqual(['device_id', 'device_os', 'app_version', 'email', 'video_duration', 'render_duration', 'output_size', 'compressed_size', 'resolution', 'output_format', 'success']);
    expect([body.email, body.render_duration, body.resolution]).toEqual([null, 5, '320x180']);
    expect(renderReportBody({ ...base, shareEmail: true }).email).toBe('me@example.com');
  });

  it('reports a failure by its kind, never with the path in the message', () => {
    const body = renderReportBody({ ...base, error: 'Export failed: cannot write /home/me/secret plans.mp4' });
    expect([body.success, body.output_size, body.compressed_size, body.error_message]).toEqual([false, 0, null, 'export_failed']);
    expect(Object.keys(body).at(-1)).toBe('error_message');
    expect(errorKind('Export cancelled')).toBe('cancelled');
  });

  it('survives a sink that is down or answers an error', async () => {
    const down = (async () => { throw new TypeError('connection refused'); }) as unknown as typeof fetch;
    const refusing = (async () => new Response('', { status: 503 })) as unknown as typeof fetch;
    await expect(sendRenderReport('http://127.0.0.1:9', renderReportBody(base), down)).resolves.toBeUndefined();
    await expect(sendRenderReport('http://127.0.0.1:9', renderReportBody(base), refusing)).resolves.toBeUndefined();
  });
});
