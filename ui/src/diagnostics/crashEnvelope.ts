// One page crash report as the service reads it: an envelope of three lines
// posted to the project's envelope address.
import type { JsonObject } from '../shell/json';
import type { PageLoadTransaction } from './pageTrace';

export interface CrashDsn {
  publicKey: string;
  host: string;
  project: string;
}

const DSN_FORM = /^https:\/\/([0-9a-f]{32})@([A-Za-z0-9.-]+(?::[0-9]+)?)\/([0-9]+)$/;

export function parseCrashDsn(dsn: string): CrashDsn | null {
  const m = DSN_FORM.exec(dsn);
  return m ? { publicKey: m[1]!, host: m[2]!, project: m[3]! } : null;
}

// The key travels in the query: a custom header would cost every report a preflight.
export function crashEnvelopeUrl(dsn: CrashDsn, client: string): string {
  const query = new URLSearchParams({ sentry_version: '7', sentry_key: dsn.publicKey, sentry_client: client });
  return `https://${dsn.host}/api/${dsn.project}/envelope/?${query.toString()}`;
}

export type CrashLevel = 'error' | 'warning' | 'info';

export interface CrashUser {
  id: string;
  [key: string]: string;
}

export interface PageCrashEvent {
  eventId: string;
  timestamp: number;  // seconds
  level: CrashLevel;
  release: string;
  environment: string;
  exception?: { type: string; value: string; stack?: string };
  message?: string;
  tags: Record<string, string>;
  extra?: JsonObject;
  user?: CrashUser | null;
  url?: string;
  // The page's trace, so that a report is found beside the page load it happened in.
  trace?: { traceId: string; spanId: string };
}

export function newEventId(): string {
  const bytes = new Uint8Array(16);
  crypto.getRandomValues(bytes);
  return Array.from(bytes, (b) => b.toString(16).padStart(2, '0')).join('');
}

// Browser stacks ("at f (url:1:2)" or "f@url:1:2") as frames, innermost last.
export function stackFrames(stack: string): { function: string; filename: string; lineno?: number; colno?: number }[] {
  const frames = [];
  for (const line of stack.split('\n')) {
    const m = /^\s*at (?:(.*?) \()?(.*?):(\d+):(\d+)\)?$/.exec(line) ?? /^(.*?)@(.*?):(\d+):(\d+)$/.exec(line);
    if (m) frames.push({ function: m[1] || '?', filename: m[2]!, lineno: Number(m[3]), colno: Number(m[4]) });
  }
  return frames.reverse();
}

function safeExtra(extra: JsonObject): JsonObject {
  try {
    return JSON.parse(JSON.stringify(extra)) as JsonObject;
  } catch {
    return Object.fromEntries(Object.keys(extra).map((k) => [k, String(extra[k])]));
  }
}

type StackFrame = ReturnType<typeof stackFrames>[number];

// The event as the service reads it.
export interface CrashEventJson {
  event_id: string;
  timestamp: number;
  platform: 'javascript';
  level: CrashLevel;
  logger: string;
  release: string;
  environment: string;
  tags: Record<string, string>;
  exception?: { values: { type: string; value: string; stacktrace?: { frames: StackFrame[] } }[] };
  message?: { formatted: string };
  extra?: JsonObject;
  user?: CrashUser;
  request?: { url: string };
  contexts?: { trace: { trace_id: string; span_id: string } };
  sdk?: { name: string; version: string };
}

export function crashEventJson(e: PageCrashEvent): CrashEventJson {
  const out: CrashEventJson = {
    event_id: e.eventId,
    timestamp: e.timestamp,
    platform: 'javascript',
    level: e.level,
    logger: 'vantelor.page',
    release: e.release,
    environment: e.environment,
    tags: e.tags,
  };
  if (e.exception) {
    const value: { type: string; value: string; stacktrace?: { frames: StackFrame[] } } = { type: e.exception.type, value: e.exception.value };
    const frames = e.exception.stack ? stackFrames(e.exception.stack) : [];
    if (frames.length > 0) value.stacktrace = { frames };
    out.exception = { values: [value] };
  }
  if (e.message !== undefined) out.message = { formatted: e.message };
  if (e.extra && Object.keys(e.extra).length > 0) out.extra = safeExtra(e.extra);
  if (e.user) out.user = e.user;
  if (e.url) out.request = { url: e.url };
  if (e.trace) out.contexts = { trace: { trace_id: e.trace.traceId, span_id: e.trace.spanId } };
  out.sdk = { name: 'vantelor.page', version: e.release.split('@')[1] ?? '' };
  return out;
}

function envelopeOf(type: 'event' | 'transaction', header: JsonObject, payload: string): string {
  const length = new TextEncoder().encode(payload).length;
  return [JSON.stringify(header), JSON.stringify({ type, length, content_type: 'application/json' }), payload].join('\n') + '\n';
}

export function crashEnvelope(e: PageCrashEvent, dsn: string, sentAt: Date): string {
  return envelopeOf('event', { event_id: e.eventId, dsn, sent_at: sentAt.toISOString() }, JSON.stringify(crashEventJson(e)));
}

// A transaction travels with its trace's sampling facts in the envelope's header.
export function transactionEnvelope(tx: PageLoadTransaction, dsn: CrashDsn, dsnText: string, sampleRate: number, sentAt: Date): string {
  const trace = tx.contexts.trace;
  return envelopeOf('transaction', {
    event_id: tx.event_id,
    dsn: dsnText,
    sent_at: sentAt.toISOString(),
    trace: {
      trace_id: trace.trace_id,
      public_key: dsn.publicKey,
      release: tx.release,
      environment: tx.environment,
      transaction: tx.transaction,
      sample_rate: String(sampleRate),
      sampled: 'true',
    },
  }, JSON.stringify(tx));
}
