import { describe, expect, it } from 'vitest';
import { parseLaunchParams } from './launchParams';
import { selectRoute, type ScreenName } from './route';

const route = (address: string) => selectRoute(parseLaunchParams(address));
const area = encodeURIComponent(JSON.stringify({ x: 10, y: 20, width: 300, height: 200 }));

describe('screen selection', () => {
  it.each<[string, ScreenName]>([
    ['/', 'MainWindow'],
    ['/index.html', 'MainWindow'],
    ['/window-picker?display=0', 'WindowPickerWindows'],
    ['/window-picker?recording-control=true', 'WindowPickerWindows'],
    ['/monitor-picker?display=1&areaSelector=true', 'MonitorPicker'],
    ['/index.html?areaSelector=true&display=0', 'AreaSelector'],
    ['/?areaSelector=true&recording-control=true', 'AreaSelector'],
    ['/?recording-control=true&captureMode=window', 'RecordingControlBar'],
    ['/?recording-control=true&terms=true', 'RecordingControlBar'],
    ['/editor-v2.html?recordingId=abc&videoPath=%2Ftmp%2Fv.mp4', 'VideoEditorV2'],
    ['/editor-v2.html?recordingId=&videoPath=', 'VideoEditorV2'],
    ['/editor-v2.html?recordingId=abc', 'MainWindow'],
    ['/editor-v2.html', 'MainWindow'],
    ['/editor.html?recordingId=abc&videoPath=x', 'MainWindow'],
    ['/?recordingId=abc&videoPath=x', 'MainWindow'],
    ['/editor-v2.html?recordingId=a&videoPath=b&terms=true', 'VideoEditorV2'],
    ['/?terms=true', 'TermsScreen'],
    ['/?terms=true&library=true', 'TermsScreen'],
    ['/?library=true', 'LibraryWindow'],
    ['/?library=false', 'LibraryWindow'],
    ['/?library', 'LibraryWindow'],
    ['/?library=true&settings=true', 'LibraryWindow'],
    ['/?settings=true&tab=version', 'SettingsWindow'],
    ['/?settings=true&tab=x%26library%3Dtrue', 'SettingsWindow'],
    ['/?Library=true', 'MainWindow'],
    ['/unknown/path?foo=bar', 'MainWindow'],
  ])('%s shows %s', (address, screen) => {
    expect(route(address).screen).toBe(screen);
  });

  it('gives each screen its body class', () => {
    expect(route('/window-picker')).toMatchObject({ bodyClass: 'window-picker-mode' });
    expect(route('/monitor-picker')).toMatchObject({ bodyClass: 'monitor-picker-mode' });
    expect(route('/?areaSelector=1')).toMatchObject({ bodyClass: 'area-selector-mode' });
    expect(route('/?recording-control=1')).toMatchObject({ bodyClass: 'recording-control-mode' });
    for (const address of ['/editor-v2.html?recordingId=a&videoPath=b', '/?terms', '/?library', '/?settings', '/']) {
      expect(route(address)).not.toHaveProperty('bodyClass');
    }
  });
});

describe('recording-control parameters', () => {
  const control = (query: string) => {
    const r = route('/?recording-control=true' + query);
    if (r.screen !== 'RecordingControlBar') throw new Error(`routed to ${r.screen}`);
    return r.params;
  };

  it('takes the defaults when only the marker is given', () => {
    expect(control('')).toEqual({ captureMode: 'monitor', targetMonitor: 0, systemAudioEnabled: false });
  });

  it('treats empty values as their defaults', () => {
    expect(
      control(
        '&captureMode=&targetMonitor=&targetMonitorId=&targetWindowHwnd=&targetWindowTitle=&captureArea=' +
          '&micDevice=&cameraDevice=&systemAudioEnabled=',
      ),
    ).toEqual({ captureMode: 'monitor', targetMonitor: 0, systemAudioEnabled: false });
  });

  it('hands every parameter on, decoded exactly once', () => {
    expect(
      control(
        '&captureMode=window&targetMonitor=2&targetMonitorId=77&targetWindowId=5&targetWindowHwnd=123456' +
          `&targetWindowTitle=50%25%20done&captureArea=${area}&micDevice=mic%2541&cameraDevice=cam%201` +
          '&systemAudioEnabled=true',
      ),
    ).toEqual({
      captureMode: 'window',
      targetMonitor: 2,
      targetMonitorId: 77,
      targetWindowId: 5,
      targetWindowHwnd: 123456,
      targetWindowTitle: '50% done',
      captureArea: { x: 10, y: 20, width: 300, height: 200 },
      micDevice: 'mic%41',
      cameraDevice: 'cam 1',
      systemAudioEnabled: true,
    });
  });

  it.each([
    ['true', true],
    ['True', false],
    ['1', false],
    ['yes', false],
    ['true ', false],
  ])('systemAudioEnabled=%s gives %s', (value, expected) => {
    expect(control(`&systemAudioEnabled=${encodeURIComponent(value)}`).systemAudioEnabled).toBe(expected);
  });

  it.each([
    ['12', 12],
    ['-3', -3],
    ['+4', 4],
    ['7px', 7],
    ['abc', null],
    ['%20', null],
  ])('targetMonitor=%s reads as %s', (value, expected) => {
    expect(control(`&targetMonitor=${value}`).targetMonitor).toBe(expected);
  });

  it.each(['oops', '%7B', encodeURIComponent('[1,2,3,4]'), encodeURIComponent('{"x":1}'), 'null'])(
    'captureArea=%s gives no area',
    (value) => {
      expect(control(`&captureArea=${value}`)).not.toHaveProperty('captureArea');
    },
  );

  it('keeps the raw systemAudioEnabled text for the start-up log', () => {
    expect(parseLaunchParams('/?recording-control=true&systemAudioEnabled=True').systemAudioEnabledRaw).toBe('True');
    expect(parseLaunchParams('/?recording-control=true').systemAudioEnabledRaw).toBeNull();
  });
});

describe('editor parameters', () => {
  it('hands the id and the path on as decoded once', () => {
    const r = route('/editor-v2.html?recordingId=2025-01-01%20monitor&videoPath=%2Fhome%2Fu%2F100%2525%2Fv.mp4');
    expect(r).toEqual({
      screen: 'VideoEditorV2',
      params: { recordingId: '2025-01-01 monitor', videoPath: '/home/u/100%25/v.mp4' },
    });
  });
});
