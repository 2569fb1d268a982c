import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { AnalyticsClient, buildTimeConfig, type AnalyticsEnv } from './analyticsClient';
import { QUEUE_KEY, QUEUE_MAX_AGE_MS, readQueue, type QueuedEvent } from './analyticsQueue';
import type { JsonObject } from '../shell/json';
import type { ReportExtra } from './crashReport';
import { trackButtonClick, trackCardClick, trackDialogClose, trackLinkClick, recordedAnalyticsEvents } from './analytics';

const HOUR = 60 * 60 * 1000;
const START = Date.UTC(2026, 0, 1);

// A page's surroundings: a storage of its own, an online flag, and the core's
// answers, with failures only where a case asks for them.
function makePage(opts: { online?: boolean; failing?: (name: string, args: JsonObject) => boolean } = {}) {
  const data = new Map<string, string>();
  const calls: { name: string; args: JsonObject }[] = [];
  const reports: { context: string; extra?: ReportExtra | undefined }[] = [];
  const onlineHandlers: (() => void)[] = [];
  const state = { online: opts.online ?? true };
  const env: AnalyticsEnv = {
    call: async (name, args) => {
      calls.push({ name, args });
      if (opts.failing?.(name, args)) throw new Error(`${name} failed`);
      return null;
    },
    store: {
      getItem: (k) => data.get(k) ?? null,
      setItem: (k, v) => void data.set(k, v),
      removeItem: (k) => void data.delete(k),
    },
    lock: (work) => work(),
    isOnline: () => state.online,
    onOnline: (h) => void onlineHandlers.push(h),
    now: () => Date.now(),
    report: (_e, context, extra) => void reports.push({ context, extra }),
  };
  return {
    data,
    calls,
    reports,
    env,
    store: env.store!,
    sent: () => calls.filter((c) => c.name === 'track_analytics_event').map((c) => c.args),
    goOnline() {
      state.online = true;
      onlineHandlers.forEach((h) => h());
    },
  };
}

const CONFIG = { measurementId: 'G-ABCDEFGH12', apiSecret: '' };
const entry = (name: string, ageMs: number): QueuedEvent => ({
  name,
  params: { engagement_time_msec: 100 },
  timestamp: Date.now() - ageMs,
  clientId: 'seed',
});
const settle = () => new Promise((r) => setTimeout(r, 0));

beforeEach(() => {
  vi.useFakeTimers({ toFake: ['Date'] });
  vi.setSystemTime(START);
  vi.spyOn(console, 'log').mockImplementation(() => {});
  vi.spyOn(console, 'warn').mockImplementation(() => {});
  vi.spyOn(console, 'error').mockImplementation(() => {});
  AnalyticsClient.forgetForTests();
});

afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
  vi.unstubAllEnvs();
});

describe('configuration', () => {
  it('counts a page as configured by its measurement id alone and never sends a secret', async () => {
    vi.stubEnv('VITE_GA4_MEASUREMENT_ID', '');
    expect(buildTimeConfig()).toBeNull();
    vi.stubEnv('VITE_GA4_MEASUREMENT_ID', 'G-ABCDEFGH12');
    expect(buildTimeConfig()).toEqual({ measurementId: 'G-ABCDEFGH12', apiSecret: '', debug: false });

    const page = makePage();
    await AnalyticsClient.init(buildTimeConfig(), page.env);
    expect(page.calls[0]).toEqual({
      name: 'init_analytics',
      args: { measurementId: 'G-ABCDEFGH12', apiSecret: '', debug: false },
    });
  });

  it('ignores every event of a page without configuration', async () => {
    const page = makePage();
    const client = await AnalyticsClient.init(null, page.env);
    await client.setClientId('seed');
    await client.track('click_button', {});
    expect(page.sent()).toEqual([]);
    expect(page.data.has(QUEUE_KEY)).toBe(false);
    expect(console.warn).toHaveBeenCalledWith('[Analytics] Disabled due to missing configuration');
  });

  it('gives a second init the first client', async () => {
    const page = makePage();
    const first = await AnalyticsClient.init(CONFIG, page.env);
    expect(await AnalyticsClient.init(CONFIG, page.env)).toBe(first);
    expect(page.calls.filter((c) => c.name === 'init_analytics')).toHaveLength(1);
  });
});

describe('track', () => {
  it('drops an event before the client id is set, without queueing it', async () => {
    const page = makePage({ online: false });
    const client = await AnalyticsClient.init(CONFIG, page.env);
    await client.track('click_button', { a: 1 });
    expect(page.sent()).toEqual([]);
    expect(page.data.has(QUEUE_KEY)).toBe(false);
    expect(console.warn).toHaveBeenCalledWith('[Analytics] Client ID not set, skipping event:', 'click_button');
  });

  it('queues while offline and sends on the online notice, then clears the key', async () => {
    const page = makePage({ online: false });
    const client = await AnalyticsClient.init(CONFIG, page.env);
    await client.setClientId('seed');
    await client.track('click_button', { engagement_time_msec: 5, element_id: 'x' });
    expect(readQueue(page.store)).toEqual([
      { name: 'click_button', params: { element_id: 'x', engagement_time_msec: 100 }, timestamp: START, clientId: 'seed' },
    ]);
    page.goOnline();
    await settle();
    // The queued time goes along: the core sends an entry once whichever pages flush it.
    expect(page.sent()).toEqual([
      { eventName: 'click_button', params: { element_id: 'x', engagement_time_msec: 100 }, queuedAt: START },
    ]);
    expect(page.data.has(QUEUE_KEY)).toBe(false);
  });

  it('queues an event whose send failed and reports the failure with its name', async () => {
    const page = makePage({ failing: (name) => name === 'track_analytics_event' });
    const client = await AnalyticsClient.init(CONFIG, page.env);
    await client.setClientId('seed');
    await client.track('app_start', { platform: 'linux' });
    expect(readQueue(page.store).map((e) => e.name)).toEqual(['app_start']);
    expect(page.reports).toContainEqual({ context: 'analytics_send_event', extra: { eventName: 'app_start' } });
  });

  it('keeps the seed when the core refuses the client id', async () => {
    const page = makePage({ failing: (name) => name === 'set_analytics_client_id' });
    const client = await AnalyticsClient.init(CONFIG, page.env);
    await client.setClientId('seed');
    expect(client.clientId).toBe('seed');
    expect(page.reports.map((r) => r.context)).toContain('analytics_set_client_id');
  });
});

describe('flushQueue', () => {
  it('drops entries 72 hours old or more and keeps younger ones', async () => {
    const page = makePage({ online: false });
    const old = [entry('old', QUEUE_MAX_AGE_MS + HOUR), entry('edge', QUEUE_MAX_AGE_MS), entry('young', QUEUE_MAX_AGE_MS - 1)];
    page.data.set(QUEUE_KEY, JSON.stringify(old));
    const client = await AnalyticsClient.init(CONFIG, page.env);
    await client.flushQueue();
    expect(console.log).toHaveBeenCalledWith('[Analytics] Removed 2 expired events from queue');
    expect(page.sent().map((a) => a.eventName)).toEqual(['young']);
    expect(page.data.has(QUEUE_KEY)).toBe(false);
  });

  it('ages entries by the clock: one queued now expires after 72 hours', async () => {
    const page = makePage({ online: false });
    const client = await AnalyticsClient.init(CONFIG, page.env);
    await client.setClientId('seed');
    await client.track('later', {});
    vi.setSystemTime(START + 72 * HOUR);
    await client.flushQueue();
    expect(page.sent()).toEqual([]);
    expect(page.data.has(QUEUE_KEY)).toBe(false);
  });

  it('removes each entry after its own send, so a failure in the middle sends nothing twice', async () => {
    let failSecond = true;
    const page = makePage({
      online: false,
      failing: (name, args) => name === 'track_analytics_event' && args.eventName === 'second' && failSecond,
    });
    page.data.set(QUEUE_KEY, JSON.stringify([entry('first', 3), entry('second', 2), entry('third', 1)]));
    const client = await AnalyticsClient.init(CONFIG, page.env);
    await client.flushQueue();
    expect(page.sent().map((a) => a.eventName)).toEqual(['first', 'second']);
    // The queued time goes along: the core sends an entry once whichever pages flush it.
    expect(page.sent()[0]).toMatchObject({ queuedAt: START - 3 });
    expect(readQueue(page.store).map((e) => e.name)).toEqual(['second', 'third']);

    failSecond = false;
    await client.flushQueue();
    expect(page.sent().map((a) => a.eventName)).toEqual(['first', 'second', 'second', 'third']);
    expect(page.data.has(QUEUE_KEY)).toBe(false);
  });

  it('reads unreadable stored text as an empty queue', async () => {
    const page = makePage({ online: false });
    page.data.set(QUEUE_KEY, '{not json');
    const client = await AnalyticsClient.init(CONFIG, page.env);
    await client.flushQueue();
    expect(page.sent()).toEqual([]);
  });
});

describe('event functions', () => {
  it('build their parameters, leaving out what was not given', async () => {
    const page = makePage();
    const client = await AnalyticsClient.init(CONFIG, page.env);
    await client.setClientId('seed');
    trackDialogClose('main', 'd');
    trackDialogClose('main', 'd', '');
    trackDialogClose('main', 'd', 'confirm');
    trackLinkClick('settings', 'link_site');
    trackCardClick('library', 'card');
    trackButtonClick('main', 'b', { extra: 1 });
    await settle();
    expect(page.sent().map((a) => a.params)).toEqual([
      { screen_name: 'main', dialog_id: 'd', action: 'dismiss', engagement_time_msec: 100 },
      { screen_name: 'main', dialog_id: 'd', action: 'dismiss', engagement_time_msec: 100 },
      { screen_name: 'main', dialog_id: 'd', action: 'confirm', engagement_time_msec: 100 },
      { screen_name: 'settings', element_id: 'link_site', engagement_time_msec: 100 },
      { screen_name: 'library', element_id: 'card', engagement_time_msec: 100 },
      { screen_name: 'main', element_id: 'b', extra: 1, engagement_time_msec: 100 },
    ]);
  });

  it('send nothing from a page that never started a client (the terms page)', async () => {
    const before = recordedAnalyticsEvents().length;
    trackButtonClick('terms', 'button_agree');
    await settle();
    expect(AnalyticsClient.getInstance()).toBeNull();
    expect(recordedAnalyticsEvents().length).toBe(before + 1);
  });
});
