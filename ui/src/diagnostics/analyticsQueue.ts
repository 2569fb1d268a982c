// The offline queue of usage events: events that could not be sent wait in the
// web view's local storage, shared by every page of the origin, until a flush
// sends them or they are too old to matter.
import type { JsonObject } from '../shell/json';
import type { AnalyticsParams } from './analyticsTypes';

export const QUEUE_KEY = 'vantelor_analytics_queue';
export const QUEUE_MAX_AGE_MS = 72 * 60 * 60 * 1000;

export interface QueuedEvent {
  name: string;
  params: AnalyticsParams;
  timestamp: number;
  clientId: string;
}

export type QueueStore = Pick<Storage, 'getItem' | 'setItem' | 'removeItem'>;

// Runs `work` while no other page of the origin touches the queue. Two pages
// flushing at once would otherwise send the same entries twice and overwrite
// each other's writes.
export type QueueLock = <T>(work: () => Promise<T>) => Promise<T>;

export type QueueFailure = (error: unknown, context: 'analytics_save_queue' | 'analytics_clear_queue') => void;

export interface QueueAccess {
  store: QueueStore;
  lock: QueueLock;
  failed: QueueFailure;
}

export function browserQueueLock(): QueueLock {
  const locks = typeof navigator !== 'undefined' ? navigator.locks : undefined;
  if (!locks) return (work) => work();
  return <T>(work: () => Promise<T>) => locks.request(QUEUE_KEY, () => work()) as Promise<T>;
}

function isEntry(value: unknown): value is QueuedEvent {
  if (value === null || typeof value !== 'object') return false;
  const e = value as JsonObject;
  return typeof e.name === 'string' && typeof e.timestamp === 'number' && typeof e.params === 'object';
}

export function readQueue(store: QueueStore): QueuedEvent[] {
  let text: string | null;
  try {
    text = store.getItem(QUEUE_KEY);
  } catch {
    return [];
  }
  if (!text) return [];
  try {
    const parsed: unknown = JSON.parse(text);
    return Array.isArray(parsed) ? parsed.filter(isEntry) : [];
  } catch {
    return [];
  }
}

// The whole list replaces the stored text; an empty list removes the key.
function storeQueue(access: QueueAccess, list: QueuedEvent[]): void {
  if (list.length === 0) {
    try {
      access.store.removeItem(QUEUE_KEY);
    } catch (error) {
      console.error('[Analytics] Failed to clear queue:', error);
      access.failed(error, 'analytics_clear_queue');
    }
    return;
  }
  try {
    access.store.setItem(QUEUE_KEY, JSON.stringify(list));
  } catch (error) {
    console.error('[Analytics] Failed to save queue:', error);
    access.failed(error, 'analytics_save_queue');
  }
}

export function isExpired(entry: QueuedEvent, now: number): boolean {
  return now - entry.timestamp >= QUEUE_MAX_AGE_MS;
}

export function enqueueEvent(access: QueueAccess, entry: QueuedEvent): Promise<void> {
  return access.lock(async () => {
    storeQueue(access, [...readQueue(access.store), entry]);
  });
}

export interface FlushResult {
  sent: number;
  expired: number;
  remaining: number;
}

// Oldest first, one at a time. Each entry leaves the store as soon as it was
// sent, so a flush that stops at a failure never sends the earlier ones again.
export function flushQueuedEvents(
  access: QueueAccess,
  send: (entry: QueuedEvent) => Promise<boolean>,
  now: () => number,
): Promise<FlushResult> {
  return access.lock(async () => {
    const stored = readQueue(access.store);
    const at = now();
    const list = stored.filter((e) => !isExpired(e, at));
    const expired = stored.length - list.length;
    if (expired > 0) {
      console.log(`[Analytics] Removed ${expired} expired events from queue`);
      storeQueue(access, list);
    }
    if (list.length === 0) return { sent: 0, expired, remaining: 0 };
    console.log(`[Analytics] Flushing ${list.length} queued events`);
    let sent = 0;
    while (list.length > 0) {
      if (!(await send(list[0]!))) break;
      list.shift();
      sent += 1;
      storeQueue(access, list);
    }
    if (list.length === 0) console.log('[Analytics] Queue flushed successfully');
    return { sent, expired, remaining: list.length };
  });
}
