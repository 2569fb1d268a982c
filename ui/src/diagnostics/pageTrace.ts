// The page's performance trace: one "pageload" transaction from the start of
// the navigation to the end of its load event, with the navigation's phases
// and each resource the page fetched meanwhile as spans. Every page is traced
// (sample rate 1.0). Session replay is not recorded: it would film the user's
// screens, which needs a consent the application does not ask for.
//
// Only paths of this origin's pages, scripts and commands are named. Page
// addresses carry the launch token and capture names in their queries, and the
// asset route carries a local file's path, so neither ever leaves the page.
//
//   TRACES_SAMPLE_RATE, PageTiming, TraceIds, newTraceIds, spanDescription, pageLoadTransaction
export const TRACES_SAMPLE_RATE = 1.0;

export interface PageTiming {
  timeOrigin: number;  // ms since the epoch
  pageUrl: string;
  navigation: {
    fetchStart: number;
    domainLookupStart: number;
    connectEnd: number;
    requestStart: number;
    responseStart: number;
    responseEnd: number;
    domInteractive: number;
    domContentLoadedEventStart: number;
    domContentLoadedEventEnd: number;
    loadEventStart: number;
    loadEventEnd: number;
  } | null;
  resources: { name: string; initiatorType: string; startTime: number; responseEnd: number; transferSize?: number }[];
  paints: { name: string; startTime: number }[];
}

export interface TraceIds {
  traceId: string;  // 32 hex digits
  spanId: string;   // 16 hex digits
}

function hex(bytes: number): string {
  const b = new Uint8Array(bytes);
  crypto.getRandomValues(b);
  return Array.from(b, (x) => x.toString(16).padStart(2, '0')).join('');
}

export function newTraceIds(): TraceIds {
  return { traceId: hex(16), spanId: hex(8) };
}

export const newSpanId = (): string => hex(8);

const MAX_SPANS = 1000;

// What a span may say about an address: the path of a page, script or command
// of this origin; the origin and path of another; never a query or a file path.
export function spanDescription(address: string, pageUrl: string): string {
  let url: URL;
  let page: URL;
  try {
    page = new URL(pageUrl);
    url = new URL(address, page);
  } catch {
    return 'unknown address';
  }
  const path = url.pathname.startsWith('/asset/') ? '/asset/<file>' : url.pathname;
  return url.origin === page.origin ? path : `${url.origin}${path}`;
}

function resourceOp(initiatorType: string): string {
  if (initiatorType === 'fetch' || initiatorType === 'xmlhttprequest') return 'http.client';
  return `resource.${initiatorType || 'other'}`;
}

export interface TransactionBase {
  eventId: string;
  release: string;
  environment: string;
  tags: Record<string, string>;
  user: Record<string, string> | null;
}

export interface TraceSpan {
  trace_id: string;
  span_id: string;
  parent_span_id: string;
  op: string;
  description: string;
  start_timestamp: number;
  timestamp: number;
  origin: string;
}

export interface PageLoadTransaction {
  event_id: string;
  type: 'transaction';
  platform: 'javascript';
  transaction: string;
  transaction_info: { source: 'url' };
  start_timestamp: number;
  timestamp: number;
  release: string;
  environment: string;
  tags: Record<string, string>;
  contexts: { trace: { trace_id: string; span_id: string; op: string; status: string; origin: string } };
  spans: TraceSpan[];
  measurements: Record<string, { value: number; unit: string }>;
  request: { url: string };
  sdk: { name: string; version: string };
  user?: Record<string, string>;
}

// The transaction event of a page that has loaded; null without navigation timing.
export function pageLoadTransaction(t: PageTiming, ids: TraceIds, base: TransactionBase, spanId: () => string = newSpanId): PageLoadTransaction | null {
  const n = t.navigation;
  if (!n || n.loadEventEnd <= 0) return null;
  const at = (ms: number) => (t.timeOrigin + ms) / 1000;
  const spans: TraceSpan[] = [];
  const span = (op: string, description: string, start: number, end: number) => {
    if (spans.length >= MAX_SPANS || !(end >= start) || start < 0) return;
    spans.push({
      trace_id: ids.traceId, span_id: spanId(), parent_span_id: ids.spanId, op, description,
      start_timestamp: at(start), timestamp: at(end), origin: 'auto.ui.browser.metrics',
    });
  };
  span('browser', 'connect', n.domainLookupStart || n.fetchStart, n.connectEnd || n.fetchStart);
  span('browser', 'request', n.requestStart, n.responseStart);
  span('browser', 'response', n.responseStart, n.responseEnd);
  span('browser', 'domContentLoadedEvent', n.domContentLoadedEventStart, n.domContentLoadedEventEnd);
  span('browser', 'loadEvent', n.loadEventStart, n.loadEventEnd);
  for (const r of t.resources) {
    if (r.startTime > n.loadEventEnd) continue;
    span(resourceOp(r.initiatorType), spanDescription(r.name, t.pageUrl), r.startTime, r.responseEnd);
  }
  const measurements: Record<string, { value: number; unit: string }> = {
    ttfb: { value: Math.max(0, n.responseStart), unit: 'millisecond' },
  };
  for (const p of t.paints) {
    if (p.name === 'first-paint') measurements.fp = { value: p.startTime, unit: 'millisecond' };
    if (p.name === 'first-contentful-paint') measurements.fcp = { value: p.startTime, unit: 'millisecond' };
  }
  const name = spanDescription(t.pageUrl, t.pageUrl);
  const out: PageLoadTransaction = {
    event_id: base.eventId,
    type: 'transaction',
    platform: 'javascript',
    transaction: name,
    transaction_info: { source: 'url' },
    start_timestamp: at(0),
    timestamp: at(n.loadEventEnd),
    release: base.release,
    environment: base.environment,
    tags: base.tags,
    contexts: { trace: { trace_id: ids.traceId, span_id: ids.spanId, op: 'pageload', status: 'ok', origin: 'auto.pageload.browser' } },
    spans,
    measurements,
    request: { url: name.startsWith('/') ? new URL(t.pageUrl).origin + name : name },
    sdk: { name: 'vantelor.page', version: base.release.split('@')[1] ?? '' },
  };
  if (base.user) out.user = base.user;
  return out;
}
