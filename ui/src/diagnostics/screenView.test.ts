import { describe, expect, it, vi } from 'vitest';
import type { AnalyticsParams } from './analyticsTypes';
import { ScreenViewTracker, type ScreenViewDeps } from './screenView';

function tracker(over: Partial<ScreenViewDeps> = {}) {
  let now = 1_000_000;
  const events: [string, AnalyticsParams][] = [];
  const reports: string[] = [];
  const t = new ScreenViewTracker('main', {
    ensure: async () => {},
    track: (name, params) => void events.push([name, params]),
    now: () => now,
    report: (_e, context) => void reports.push(context),
    ...over,
  });
  return { t, events, reports, advance: (ms: number) => (now += ms) };
}

describe('ScreenViewTracker', () => {
  it('leaves when the focus goes and enters again when it comes back', async () => {
    vi.spyOn(console, 'log').mockImplementation(() => {});
    const { t, events, advance } = tracker();
    await t.enter();
    await t.enter();  // a focus while already entered changes nothing
    advance(12_400);
    t.leave();
    t.leave();
    advance(5_000);
    await t.enter();
    expect(events).toEqual([
      ['screen_enter', { screen_name: 'main' }],
      ['screen_exit', { screen_name: 'main', screen_duration_seconds: 12 }],
      ['screen_enter', { screen_name: 'main' }],
    ]);
  });

  it('reports a failed start and stays entered, so the exit still counts the stretch', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    vi.spyOn(console, 'log').mockImplementation(() => {});
    const { t, events, reports, advance } = tracker({ ensure: () => Promise.reject(new Error('no core')) });
    await t.enter();
    expect(reports).toEqual(['screen_view_track_enter']);
    advance(3_000);
    t.leave();
    expect(events).toEqual([['screen_exit', { screen_name: 'main', screen_duration_seconds: 3 }]]);
  });
});
