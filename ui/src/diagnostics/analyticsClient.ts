// The page's usage-analytics client. Nothing leaves the page by itself: the core
// sends every event (and holds the API secret); the page decides whether an
// event goes now or waits in the offline queue.
import { invoke } from '../shell';
import type { ArgsOf } from '../shell/commandMap';
import { reportError, type ReportExtra } from './crashReport';
import { browserQueueLock, enqueueEvent, flushQueuedEvents, type QueueAccess, type QueueStore } from './analyticsQueue';
import type { AnalyticsConfig, AnalyticsEvent, AnalyticsParams } from './analyticsTypes';

type AnalyticsCommand =
  | 'init_analytics' | 'set_analytics_client_id' | 'set_analytics_user_id' | 'set_analytics_user_properties' | 'track_analytics_event';

// What the client needs from its page; tests hand in their own. The core's
// answers to these commands are not read.
export interface AnalyticsEnv {
  call: <C extends AnalyticsCommand>(name: C, args: ArgsOf<C>) => Promise<unknown>;
  store: QueueStore | null;
  lock: QueueAccess['lock'];
  isOnline: () => boolean;
  onOnline: (handler: () => void) => void;
  now: () => number;
  report: (error: unknown, context: string, extra?: ReportExtra) => void;
}

function browserEnv(): AnalyticsEnv {
  let store: QueueStore | null = null;
  try {
    store = typeof localStorage !== 'undefined' ? localStorage : null;
  } catch {
    store = null;
  }
  return {
    call: (name, args) => invoke(name, args),
    store,
    lock: browserQueueLock(),
    isOnline: () => (typeof navigator !== 'undefined' ? navigator.onLine !== false : true),
    onOnline: (handler) => {
      if (typeof window !== 'undefined') window.addEventListener('online', handler);
    },
    now: () => Date.now(),
    report: reportError,
  };
}

// The page counts as configured when the build gave it a measurement id. The
// core sends to its own property with its own secret: the id the page hands over
// only switches the core's client on, and the secret is never part of the bundle.
export function buildTimeConfig(): AnalyticsConfig | null {
  const measurementId = (import.meta.env.VITE_GA4_MEASUREMENT_ID as string | undefined) ?? '';
  return measurementId ? { measurementId, apiSecret: '', debug: false } : null;
}

export class AnalyticsClient {
  private static instance: AnalyticsClient | null = null;

  config: AnalyticsConfig | null = null;
  clientId = '';
  readonly sessionStart: number;
  initialized = false;
  private readonly env: AnalyticsEnv;

  private constructor(env: AnalyticsEnv) {
    this.env = env;
    this.sessionStart = env.now();
  }

  static async init(
    config: AnalyticsConfig | null = buildTimeConfig(),
    env: AnalyticsEnv = browserEnv(),
  ): Promise<AnalyticsClient> {
    if (AnalyticsClient.instance) {
      console.warn('[Analytics] Already initialized');
      return AnalyticsClient.instance;
    }
    const client = new AnalyticsClient(env);
    AnalyticsClient.instance = client;
    if (!config) {
      console.warn('[Analytics] Disabled due to missing configuration');
      return client;
    }
    client.config = config;
    client.initialized = true;
    try {
      await env.call('init_analytics', {
        measurementId: config.measurementId,
        apiSecret: config.apiSecret,
        debug: config.debug ?? false,
      });
    } catch (error) {
      console.error('[Analytics] Failed to init backend:', error);
      env.report(error, 'analytics_init_backend');
    }
    env.onOnline(() => {
      console.log('[Analytics] Online - flushing queue');
      void client.flushQueue();
    });
    if (env.isOnline()) void client.flushQueue();
    console.log(config.debug ? '[Analytics] Initialized (debug mode)' : '[Analytics] Initialized');
    return client;
  }

  static getInstance(): AnalyticsClient | null {
    return AnalyticsClient.instance;
  }

  // A page ends with its client; tests start each case as a fresh page.
  static forgetForTests(): void {
    AnalyticsClient.instance = null;
  }

  async setClientId(seed: string): Promise<void> {
    this.clientId = seed;
    await this.tell('set_analytics_client_id', { clientId: seed }, 'client ID', 'analytics_set_client_id');
    console.log('[Analytics] Client ID set:', seed);
  }

  async setUser(userId: string | null): Promise<void> {
    await this.tell('set_analytics_user_id', { userId }, 'user ID', 'analytics_set_user_id');
    console.log('[Analytics] User ID set:', userId);
  }

  async setUserProperties(properties: Record<string, string>): Promise<void> {
    await this.tell('set_analytics_user_properties', { properties }, 'user properties', 'analytics_set_user_properties');
    console.log('[Analytics] User properties set:', properties);
  }

  // A setter the core refused is logged and reported; the caller goes on.
  private async tell<C extends AnalyticsCommand>(command: C, args: ArgsOf<C>, what: string, context: string): Promise<void> {
    try {
      await this.env.call(command, args);
    } catch (error) {
      console.error(`[Analytics] Failed to set ${what}:`, error);
      this.env.report(error, context);
    }
  }

  getSessionDuration(): number {
    return Math.floor((this.env.now() - this.sessionStart) / 1000);
  }

  async sendEvent(event: AnalyticsEvent): Promise<boolean> {
    try {
      const queued = event.queuedAt === undefined ? {} : { queuedAt: event.queuedAt };
      await this.env.call('track_analytics_event', { eventName: event.name, params: event.params ?? null, ...queued });
      return true;
    } catch (error) {
      console.error('[Analytics] Failed to send event:', error);
      this.env.report(error, 'analytics_send_event', { eventName: event.name });
      return false;
    }
  }

  async track(name: string, params: AnalyticsParams = {}): Promise<void> {
    if (!this.initialized || !this.config) return;
    if (!this.clientId) {
      console.warn('[Analytics] Client ID not set, skipping event:', name);
      return;
    }
    const full = { ...params, engagement_time_msec: 100 };
    if (this.env.isOnline() && (await this.sendEvent({ name, params: full }))) {
      console.log('[Analytics] Event sent:', name, params);
      return;
    }
    await this.queue(name, full);
  }

  private async queue(name: string, params: AnalyticsParams): Promise<void> {
    const access = this.queueAccess();
    if (!access) return;
    await enqueueEvent(access, { name, params, timestamp: this.env.now(), clientId: this.clientId });
    console.log('[Analytics] Event queued for later:', name);
  }

  async flushQueue(): Promise<void> {
    const access = this.queueAccess();
    if (!access) return;
    await flushQueuedEvents(access, (e) => this.sendEvent({ name: e.name, params: e.params, queuedAt: e.timestamp }), this.env.now);
  }

  private queueAccess(): QueueAccess | null {
    const { store, lock, report } = this.env;
    return store ? { store, lock, failed: (error, context) => report(error, context) } : null;
  }
}
