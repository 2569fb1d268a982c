import { describe, expect, it } from 'vitest';
import { crashEnvelope, parseCrashDsn, stackFrames } from './crashEnvelope';
import { PageCrashClient, type CrashClientEnv } from './crashReport';
import { pageLoadTransaction, spanDescription, type PageTiming } from './pageTrace';
import { reportableExtra, reportableText } from './reportText';

const DSN = 'https://0123456789abcdef0123456789abcdef@127.0.0.1:8443/6';


// The parts of a sent event the cases read.
interface SentEvent {
  exception: { values: [{ value: string }] };
  extra: Record<string, unknown>;
  contexts: { trace: unknown };
  [key: string]: unknown;
}

function client(endpoint: string | Promise<string>, random = () => 0.5) {
  const posts: { url: string; body: string }[] = [];
  const env: CrashClientEnv = {
    endpoint: () => Promise.resolve(endpoint),
    post: async (url, body) => void posts.push({ url, body }),
    now: () => new Date(Date.UTC(2026, 0, 1)),
    pageUrl: () => 'http://127.0.0.1/',
    random,
  };
  const events = () => posts.map((p) => JSON.parse(p.body.split('\n')[2]!) as SentEvent);
  const items = () => posts.map((p) => JSON.parse(p.body.split('\n')[1]!).type as string);
  return { c: new PageCrashClient(env), posts, events, items };
}

const ORIGIN = 'http://127.0.0.1:4100';
const timing = (overrides: Partial<PageTiming> = {}): PageTiming => ({
  timeOrigin: 1_700_000_000_000,
  pageUrl: `${ORIGIN}/`,
  navigation: {
    fetchStart: 1, domainLookupStart: 1, connectEnd: 2, requestStart: 3, responseStart: 10, responseEnd: 12,
    domInteractive: 40, domContentLoadedEventStart: 41, domContentLoadedEventEnd: 42, loadEventStart: 90, loadEventEnd: 91,
  },
  resources: [
    { name: `${ORIGIN}/assets/index-a1.js`, initiatorType: 'script', startTime: 13, responseEnd: 30 },
    { name: `${ORIGIN}/ipc/get_device_identifier`, initiatorType: 'fetch', startTime: 50, responseEnd: 55 },
    { name: `${ORIGIN}/asset/%2Fhome%2Fana%2FVideos%2Fcap%2Frecording.mp4?t=1`, initiatorType: 'video', startTime: 60, responseEnd: 80 },
    { name: 'https://127.0.0.1:8443/api/6/envelope/?sentry_key=k', initiatorType: 'fetch', startTime: 70, responseEnd: 75 },
    { name: `${ORIGIN}/assets/late.js`, initiatorType: 'script', startTime: 200, responseEnd: 210 },
  ],
  paints: [{ name: 'first-contentful-paint', startTime: 35 }],
  ...overrides,
});

describe('PageCrashClient', () => {
  it('sends caught errors with the context and layer tags, and drops the close-abort message', async () => {
    const { c, posts, events } = client(DSN);
    await c.start();
    const abort = new Error('Close called');
    abort.name = 'AbortError';
    c.captureException(abort, 'camera_preview');
    c.captureException(new Error('wrapped: AbortError: Close called'), 'x');
    c.captureException(new Error('disk full'), 'export_write', { recordingId: 'r1' });
    c.captureMessage('title bar late', 'warning', 'wimbrel_wait');
    expect(posts).toHaveLength(2);
    expect(posts[0]!.url).toBe(
      'https://127.0.0.1:8443/api/6/envelope/?sentry_version=7&sentry_key=0123456789abcdef0123456789abcdef&sentry_client=vantelor.page%2F1.0.6',
    );
    const [error, warning] = events();
    expect(error).toMatchObject({
      level: 'error', environment: 'production', release: 'vantelor@1.0.6',
      tags: { layer: 'frontend', context: 'export_write' }, extra: { recordingId: 'r1' },
      exception: { values: [{ type: 'Error', value: 'disk full' }] },
    });
    expect(error!.user).toBeUndefined();
    expect(warning).toMatchObject({ level: 'warning', message: { formatted: 'title bar late' }, tags: { context: 'wimbrel_wait' } });
  });

  it('carries the user and tags the main page set; reports before the endpoint is known wait for it', async () => {
    let answer!: (dsn: string) => void;
    const { c, posts, events } = client(new Promise<string>((r) => (answer = r)));
    const started = c.start();
    c.setUser({ id: 'dev', device_id: 'dev', platform: 'linux', os_version: '6.1', app_version: '1.0.4' });
    c.setTags({ platform: 'linux', app_version: '1.0.4' });
    c.captureException('early', 'startup');
    expect(posts).toHaveLength(0);
    answer(DSN);
    await started;
    expect(events()[0]).toMatchObject({
      user: { id: 'dev', device_id: 'dev', platform: 'linux', os_version: '6.1', app_version: '1.0.4' },
      tags: { layer: 'frontend', platform: 'linux', app_version: '1.0.4', context: 'startup' },
    });
  });

  it.each(['', 'http://0123456789abcdef0123456789abcdef@h/6', 'https://short@h/6'])(
    'stays inactive with the endpoint %j',
    async (endpoint) => {
      const { c, posts } = client(endpoint);
      c.captureException(new Error('before'), 'a');
      await c.start();
      c.captureException(new Error('after'), 'a');
      expect(c.active).toBe(false);
      expect(posts).toHaveLength(0);
    },
  );
});

describe('what a report says of a failure', () => {
  it.each([
    ['Failed to write file: /home/ana/Videos/Vantelor/Recordings/Ana 1/v2-project.json: No space left on device', 'Failed to write file'],
    ['Access denied: path is outside allowed directories', 'Access denied'],
    ["Output file is in use and can't be replaced: Permission denied", "Output file is in use and can't be replaced"],
    ['Cannot open /home/ana/clip.mp4 for reading', 'Cannot open <path> for reading'],
    ['Failed to load http://127.0.0.1:4100/asset/%2Fhome%2Fana%2Fa.mp4', 'Failed to load <path>'],
    ['C:\\Users\\ana\\audio.wav is missing', '<path> is missing'],
    ["Cannot read properties of undefined (reading 'padding')", "Cannot read properties of undefined (reading 'padding')"],
  ])('%j is reported as %j', (full, kind) => expect(reportableText(full)).toBe(kind));

  it('keeps extra values but not the paths inside them', () => {
    expect(reportableExtra({ recordingId: 'Ana 1', hwnd: 42, note: 'at /home/ana/x.wav' })).toEqual({ recordingId: 'Ana 1', hwnd: 42, note: 'at <path>' });
  });

  it('sends the kind of a core failure and of a structured rejection, never the full text', async () => {
    const { c, events } = client(DSN);
    await c.start();
    c.captureException('Failed to write file: /home/ana/Videos/Vantelor/Recordings/cap/v2-project.json: EACCES', 'v2_project_save', { recordingId: 'cap' });
    c.captureException({ kind: 'UnsupportedFormat', message: 'cannot decode /home/ana/p.heic' }, 'custom_wallpaper_decode');
    c.captureMessage('Window became invalid before selection', 'warning', 'windows_picker_select', { hwnd: 4242, title_length: 7 });
    const [save, wallpaper, stale] = events();
    expect(save!.exception.values[0].value).toBe('Failed to write file');
    expect(save!.extra).toEqual({ recordingId: 'cap' });
    expect(wallpaper!.exception.values[0].value).toBe('UnsupportedFormat');
    expect(stale).toMatchObject({ level: 'warning', message: { formatted: 'Window became invalid before selection' }, extra: { hwnd: 4242, title_length: 7 } });
    expect(JSON.stringify(events())).not.toMatch(/home|heic/);
  });
});

describe('page load trace', () => {
  it('sends the load as a transaction of the page trace, which the page reports carry too', async () => {
    const { c, events, items, posts } = client(DSN);
    c.capturePageLoad(timing());
    await c.start();
    c.captureException(new Error('later'), 'x');
    expect(items()).toEqual(['transaction', 'event']);
    const [tx, error] = events();
    expect(JSON.parse(posts[0]!.body.split('\n')[0]!).trace).toMatchObject({
      trace_id: c.trace.traceId, public_key: '0123456789abcdef0123456789abcdef', sample_rate: '1', sampled: 'true', transaction: '/',
    });
    expect(tx).toMatchObject({
      type: 'transaction', transaction: '/', environment: 'production', release: 'vantelor@1.0.6', tags: { layer: 'frontend' },
      start_timestamp: 1_700_000_000, timestamp: 1_700_000_000.091,
      contexts: { trace: { trace_id: c.trace.traceId, span_id: c.trace.spanId, op: 'pageload' } },
      measurements: { fcp: { value: 35, unit: 'millisecond' }, ttfb: { value: 10, unit: 'millisecond' } },
    });
    expect(error!.contexts.trace).toEqual({ trace_id: c.trace.traceId, span_id: c.trace.spanId });
  });

  it('names the phases and resources by path only, and leaves out what came after the load', () => {
    const tx = pageLoadTransaction(timing(), { traceId: 't'.repeat(32), spanId: 's'.repeat(16) },
      { eventId: 'e', release: 'vantelor@1.0.6', environment: 'production', tags: {}, user: null }, () => 'span')!;
    const spans = tx.spans as { op: string; description: string; parent_span_id: string }[];
    expect(spans.map((x) => [x.op, x.description])).toEqual([
      ['browser', 'connect'], ['browser', 'request'], ['browser', 'response'], ['browser', 'domContentLoadedEvent'], ['browser', 'loadEvent'],
      ['resource.script', '/assets/index-a1.js'],
      ['http.client', '/ipc/get_device_identifier'],
      ['resource.video', '/asset/<file>'],
      ['http.client', 'https://127.0.0.1:8443/api/6/envelope/'],
    ]);
    expect(spans.every((x) => x.parent_span_id === 's'.repeat(16))).toBe(true);
    expect(JSON.stringify(tx)).not.toMatch(/home|sentry_key|\?/);
  });

  it.each([
    ['no navigation timing', timing({ navigation: null })],
    ['a load that has not ended', timing({ navigation: { ...timing().navigation!, loadEventEnd: 0 } })],
  ])('sends nothing for %s', async (_name, t) => {
    const { c, posts } = client(DSN);
    await c.start();
    c.capturePageLoad(t);
    expect(posts).toEqual([]);
  });

  it('reads an address it cannot parse as unknown', () => {
    expect(spanDescription('http://[bad', `${ORIGIN}/`)).toBe('unknown address');
  });
});

describe('crash envelope', () => {
  it('counts the event length in bytes, not characters', () => {
    const text = crashEnvelope(
      { eventId: 'e'.repeat(32), timestamp: 1, level: 'info', release: 'vantelor@1.0.6', environment: 'production', message: 'Größe 日本', tags: {} },
      DSN,
      new Date(0),
    );
    const [header, item, payload] = text.split('\n');
    expect(JSON.parse(header!)).toEqual({ event_id: 'e'.repeat(32), dsn: DSN, sent_at: '1970-01-01T00:00:00.000Z' });
    expect(JSON.parse(item!).length).toBe(new TextEncoder().encode(payload!).length);
    expect(parseCrashDsn(DSN)).toEqual({ publicKey: '0123456789abcdef0123456789abcdef', host: '127.0.0.1:8443', project: '6' });
  });

  it('reads both browser stack forms, innermost frame last', () => {
    expect(stackFrames('Error: x\n    at inner (http://a/app.js:1:2)\n    at http://a/app.js:3:4').map((f) => f.function)).toEqual(['?', 'inner']);
    expect(stackFrames('inner@http://a/app.js:1:2\nouter@http://a/app.js:5:6').map((f) => f.lineno)).toEqual([5, 1]);
  });
});
