// The page's crash-report client. Each page posts its own reports to the same
// endpoint as the core, which the core hands over at page start; with no
// endpoint (the default build) the client stays inactive and only the console
// keeps what a screen reported. A report names a failure by its kind, never by
// the paths its full text holds; each page also traces its own load. Session
// replay is not part of it: it would record the user's screens.
import { version as packageVersion } from '../../package.json';
import { invoke } from '../shell';
import { crashEnvelope, crashEnvelopeUrl, newEventId, parseCrashDsn, transactionEnvelope, type CrashDsn, type CrashLevel, type CrashUser, type PageCrashEvent } from './crashEnvelope';
import { newTraceIds, pageLoadTransaction, TRACES_SAMPLE_RATE, type PageTiming, type TraceIds } from './pageTrace';
import { reportableExtra, reportableText } from './reportText';
import type { JsonObject } from '../shell/json';

// Facts beside a report, of any JSON kind.
export type ReportExtra = JsonObject;

// The web view closing a media stream under a page that is going away: not a fault.
const IGNORED_MESSAGES = ['AbortError: Close called'];
const MAX_WAITING = 20;

export interface CrashClientEnv {
  endpoint: () => Promise<string>;
  post: (url: string, body: string) => Promise<void>;
  now: () => Date;
  pageUrl: () => string;
  random?: () => number;
}

function browserCrashEnv(): CrashClientEnv {
  return {
    endpoint: () => invoke('plugin:app|crash_endpoint'),
    post: async (url, body) => {
      // text/plain keeps the request simple: no preflight for a report. A report
      // may outlive its page, but the browser keeps only small bodies alive.
      const keepalive = body.length < 60_000;
      await fetch(url, { method: 'POST', body, keepalive, headers: { 'Content-Type': 'text/plain;charset=UTF-8' } });
    },
    now: () => new Date(),
    pageUrl: () => (typeof location !== 'undefined' ? location.origin + location.pathname : ''),
    random: Math.random,
  };
}

// What the browser measured of this page's load, once its load event is over.
function browserPageTiming(pageUrl: string): PageTiming {
  const nav = performance.getEntriesByType('navigation')[0] as PerformanceNavigationTiming | undefined;
  return {
    timeOrigin: performance.timeOrigin,
    pageUrl,
    navigation: nav ? {
      fetchStart: nav.fetchStart, domainLookupStart: nav.domainLookupStart, connectEnd: nav.connectEnd,
      requestStart: nav.requestStart, responseStart: nav.responseStart, responseEnd: nav.responseEnd,
      domInteractive: nav.domInteractive, domContentLoadedEventStart: nav.domContentLoadedEventStart,
      domContentLoadedEventEnd: nav.domContentLoadedEventEnd, loadEventStart: nav.loadEventStart, loadEventEnd: nav.loadEventEnd,
    } : null,
    resources: (performance.getEntriesByType('resource') as PerformanceResourceTiming[]).map((r) => ({
      name: r.name, initiatorType: r.initiatorType, startTime: r.startTime, responseEnd: r.responseEnd,
    })),
    paints: performance.getEntriesByType('paint').map((p) => ({ name: p.name, startTime: p.startTime })),
  };
}

// Runs once the load event has finished (its end time is set only after its handlers).
function afterPageLoad(run: () => void): void {
  if (typeof window === 'undefined' || typeof document === 'undefined') return;
  const later = () => setTimeout(run, 0);
  if (document.readyState === 'complete') later();
  else window.addEventListener('load', later, { once: true });
}

function fullErrorText(error: unknown): { type: string; value: string; stack?: string } {
  if (error instanceof Error) return { type: error.name || 'Error', value: error.message, stack: error.stack };
  if (typeof error === 'string') return { type: 'Error', value: error };
  // A structured rejection of the core ({kind, message}) is reported by its kind.
  const kind = (error as { kind?: unknown } | null)?.kind;
  if (typeof kind === 'string') return { type: 'Error', value: kind };
  try {
    return { type: 'Error', value: JSON.stringify(error) ?? String(error) };
  } catch {
    return { type: 'Error', value: String(error) };
  }
}

export function isIgnoredReport(text: string): boolean {
  return IGNORED_MESSAGES.some((m) => text.includes(m));
}

export class PageCrashClient {
  private state: 'starting' | 'active' | 'inactive' = 'starting';
  private dsnText = '';
  private dsn: CrashDsn | null = null;
  private tags: Record<string, string> = { layer: 'frontend' };
  private user: CrashUser | null = null;
  private waiting: ((dsn: CrashDsn) => string)[] = [];
  readonly trace: TraceIds = newTraceIds();

  constructor(private readonly env: CrashClientEnv) {}

  async start(): Promise<void> {
    let endpoint = '';
    try {
      endpoint = await this.env.endpoint();
    } catch {
      endpoint = '';
    }
    this.dsn = parseCrashDsn(endpoint);
    this.dsnText = endpoint;
    this.state = this.dsn ? 'active' : 'inactive';
    const waiting = this.waiting;
    this.waiting = [];
    if (this.state === 'active') for (const envelope of waiting) this.deliver(envelope);
  }

  get active(): boolean {
    return this.state === 'active';
  }

  setUser(user: CrashUser | null): void {
    this.user = user;
  }

  setTags(tags: Record<string, string>): void {
    this.tags = { ...this.tags, ...tags };
  }

  captureException(error: unknown, context?: string, extra?: ReportExtra): void {
    const full = fullErrorText(error);
    if (isIgnoredReport(`${full.type}: ${full.value}`) || isIgnoredReport(String(error))) return;
    const exception = { ...full, value: reportableText(full.value) };
    this.capture(this.event('error', context, extra, { exception }));
  }

  captureMessage(message: string, level: CrashLevel, context?: string, extra?: ReportExtra): void {
    if (isIgnoredReport(message)) return;
    this.capture(this.event(level, context, extra, { message: reportableText(message) }));
  }

  // The page's load as a performance trace, sampled at the trace sample rate.
  capturePageLoad(timing: PageTiming): void {
    if (this.state === 'inactive') return;
    if ((this.env.random ?? Math.random)() >= TRACES_SAMPLE_RATE) return;
    const tx = pageLoadTransaction(timing, this.trace, {
      eventId: newEventId(),
      release: `vantelor@${packageVersion}`,
      environment: 'production',
      tags: { ...this.tags },
      user: this.user ? { ...this.user } : null,
    });
    if (tx) this.enqueue((dsn) => transactionEnvelope(tx, dsn, this.dsnText, TRACES_SAMPLE_RATE, this.env.now()));
  }

  private event(level: CrashLevel, context: string | undefined, extra: ReportExtra | undefined,
    body: Pick<PageCrashEvent, 'exception' | 'message'>): PageCrashEvent {
    return {
      eventId: newEventId(),
      timestamp: this.env.now().getTime() / 1000,
      level,
      release: `vantelor@${packageVersion}`,
      environment: 'production',
      tags: context ? { ...this.tags, context } : { ...this.tags },
      extra: extra && reportableExtra(extra),
      user: this.user ? { ...this.user } : null,
      url: this.env.pageUrl(),
      trace: this.trace,
      ...body,
    };
  }

  private capture(e: PageCrashEvent): void {
    this.enqueue(() => crashEnvelope(e, this.dsnText, this.env.now()));
  }

  private enqueue(envelope: (dsn: CrashDsn) => string): void {
    if (this.state === 'inactive') return;
    if (this.state === 'starting') {
      if (this.waiting.length < MAX_WAITING) this.waiting.push(envelope);
      return;
    }
    this.deliver(envelope);
  }

  private deliver(envelope: (dsn: CrashDsn) => string): void {
    if (!this.dsn) return;
    const url = crashEnvelopeUrl(this.dsn, `vantelor.page/${packageVersion}`);
    // A report that cannot be delivered is not reported again: that would loop.
    this.env.post(url, envelope(this.dsn)).catch(() => undefined);
  }
}

let client: PageCrashClient | null = null;

// Before the page's first view: the endpoint is asked for, and uncaught errors
// of the page are reported from here on.
export function initCrashReporting(env: CrashClientEnv = browserCrashEnv()): PageCrashClient {
  if (client) return client;
  client = new PageCrashClient(env);
  void client.start();
  if (typeof window !== 'undefined') {
    window.addEventListener('error', (e) => client?.captureException(e.error ?? e.message));
    window.addEventListener('unhandledrejection', (e) => client?.captureException(e.reason));
    afterPageLoad(() => client?.capturePageLoad(browserPageTiming(env.pageUrl())));
  }
  return client;
}

export function crashReportClient(): PageCrashClient | null {
  return client;
}

export function setCrashReportUser(user: CrashUser | null): void {
  client?.setUser(user);
}

export function setCrashReportTags(tags: Record<string, string>): void {
  client?.setTags(tags);
}

export function reportError(error: unknown, context: string, extra?: ReportExtra): void {
  console.error(`[crash-report] ${context}:`, error, ...(extra ? [extra] : []));
  client?.captureException(error, context, extra);
}

export function reportWarning(message: string, context: string, extra?: ReportExtra): void {
  console.warn(`[crash-report] ${context}: ${message}`, ...(extra ? [extra] : []));
  client?.captureMessage(message, 'warning', context, extra);
}

export function reportMessage(message: string, context: string): void {
  console.info(`[crash-report] ${context}: ${message}`);
  client?.captureMessage(message, 'info', context);
}
