// The event vocabulary every screen reports with. Each function hands its event
// to the page's client when the page has started one; pages that never start it
// (the terms page, the editor) report into nothing. The last events handed in
// are kept in memory either way, so a test page can read what a screen said.
import { invoke } from '../shell';
import { AnalyticsClient } from './analyticsClient';
import type { AnalyticsParams } from './analyticsTypes';

export type { AnalyticsParams } from './analyticsTypes';

export interface RecordedEvent {
  name: string;
  params: AnalyticsParams;
}

const MAX_RECORDED = 200;
const recorded: RecordedEvent[] = [];

export function recordedAnalyticsEvents(): readonly RecordedEvent[] {
  return recorded;
}

export async function startAnalytics(): Promise<AnalyticsClient> {
  return AnalyticsClient.init();
}

// The device identifier without its colons: the seed of the analytics client id.
export async function deviceAnalyticsSeed(): Promise<string> {
  return (await invoke('get_device_identifier')).replaceAll(':', '');
}

export async function setAnalyticsClientId(seed: string): Promise<void> {
  await AnalyticsClient.getInstance()?.setClientId(seed);
}

export async function setAnalyticsUserProperties(properties: Record<string, string>): Promise<void> {
  await AnalyticsClient.getInstance()?.setUserProperties(properties);
}

// Started, never awaited by the screens: a lost event must not hold up what the user asked for.
export function trackEvent(name: string, params: AnalyticsParams = {}): void {
  recorded.push({ name, params: { ...params } });
  if (recorded.length > MAX_RECORDED) recorded.splice(0, recorded.length - MAX_RECORDED);
  void AnalyticsClient.getInstance()?.track(name, params);
}

export const trackAnalyticsEvent = trackEvent;

export function trackButtonClick(screenName: string, elementId: string, extra: AnalyticsParams = {}): void {
  trackEvent('click_button', { screen_name: screenName, element_id: elementId, ...extra });
}

export function trackToggleChange(screenName: string, elementId: string, enabled: boolean): void {
  trackEvent('change_toggle', { screen_name: screenName, element_id: elementId, enabled });
}

export const trackToggle = trackToggleChange;

export function trackSelectChange(screenName: string, elementId: string, value: string, extra: AnalyticsParams = {}): void {
  trackEvent('change_select', { screen_name: screenName, element_id: elementId, value, ...extra });
}

export function trackSliderChange(screenName: string, elementId: string, value: number): void {
  trackEvent('change_slider', { screen_name: screenName, element_id: elementId, value });
}

export function trackTabClick(screenName: string, elementId: string, tabValue: string): void {
  trackEvent('click_tab', { screen_name: screenName, element_id: elementId, tab_value: tabValue });
}

export function trackDialogOpen(screenName: string, dialogId: string): void {
  trackEvent('open_dialog', { screen_name: screenName, dialog_id: dialogId });
}

export function trackDialogClose(screenName: string, dialogId: string, action?: string): void {
  trackEvent('close_dialog', { screen_name: screenName, dialog_id: dialogId, action: action || 'dismiss' });
}

export function trackCardClick(screenName: string, elementId: string, itemId?: string): void {
  trackEvent('click_card', { screen_name: screenName, element_id: elementId, ...(itemId ? { item_id: itemId } : {}) });
}

export function trackLinkClick(screenName: string, elementId: string, url?: string): void {
  trackEvent('click_link', { screen_name: screenName, element_id: elementId, ...(url ? { url } : {}) });
}

export function trackPreviewClick(screenName: string, action: string): void {
  trackEvent('click_preview', { screen_name: screenName, element_id: 'preview_area', action });
}

export function trackAppStart(platform: string, appVersion: string): void {
  trackEvent('app_start', { platform, app_version: appVersion });
}

export function trackAppClose(): void {
  trackEvent('app_close', { session_duration_seconds: AnalyticsClient.getInstance()?.getSessionDuration() ?? 0 });
}

export function trackLanguageChange(from: string, to: string): void {
  trackEvent('language_change', { from_language: from, to_language: to });
}

export function trackNavigation(destination: string): void {
  trackEvent('navigation', { destination });
}
