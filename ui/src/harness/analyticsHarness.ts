// A test page with the real analytics and crash-report clients of a page, driven
// from a test: the bundle has no measurement id, so the test hands one in.
import { AnalyticsClient } from '../diagnostics/analyticsClient';
import type { AnalyticsParams } from '../diagnostics/analyticsTypes';
import { QUEUE_KEY } from '../diagnostics/analyticsQueue';
import { initCrashReporting, reportError, setCrashReportUser } from '../diagnostics/crashReport';

const crash = initCrashReporting();

const harness = {
  async start(measurementId: string, seed: string) {
    const client = await AnalyticsClient.init({ measurementId, apiSecret: '', debug: false });
    await client.setClientId(seed);
  },
  track: (name: string, params: AnalyticsParams) => AnalyticsClient.getInstance()!.track(name, params),
  flush: () => AnalyticsClient.getInstance()!.flushQueue(),
  queue: () => localStorage.getItem(QUEUE_KEY),
  fillQueue: (names: string[]) =>
    localStorage.setItem(
      QUEUE_KEY,
      JSON.stringify(names.map((name) => ({ name, params: { engagement_time_msec: 100 }, timestamp: Date.now(), clientId: 's' }))),
    ),
  crashActive: () => crash.active,
  reportError: (message: string, context: string) => reportError(new Error(message), context),
  setUser: (id: string) => setCrashReportUser({ id }),
};

(window as unknown as { analyticsHarness: typeof harness }).analyticsHarness = harness;
document.getElementById('root')!.textContent = 'analytics harness';
