import { describe, expect, it } from 'vitest';
import { crashEnvelope, parseCrashDsn, stackFrames } from './crashEnvelope';
import { PageCrashClient, type CrashClientEnv } from './crashReport';

const DSN = 'https://0123456789abcdef0123456789abcdef@127.0.0.1:8443/6';

function client(endpoint: string | Promise<string>) {
  const posts: { url: string; body: string }[] = [];
  const env: CrashClientEnv = {
    endpoint: () => Promise.resolve(endpoint),
    post: async (url, body) => void posts.push({ url, body }),
    now: () => new Date(Date.UTC(2026, 0, 1)),
    pageUrl: () => 'http://127.0.0.1/',
  };
  const events = () => posts.map((p) => JSON.parse(p.body.split('\n')[2]!) as Record<string, any>);
  return { c: new PageCrashClient(env), posts, events };
}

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
