// The page's usage-analytics client. Until events leave the process through
// the core, every call is kept in a short in-memory record so a screen's
// events can be seen (in tests and in the console) and nothing is sent.
export type AnalyticsParams = Record<string, string | number | boolean | null>;

export interface RecordedEvent {
  name: string;
  params: AnalyticsParams;
}

const MAX_RECORDED = 200;
const recorded: RecordedEvent[] = [];

export function trackAnalyticsEvent(name: string, params: AnalyticsParams = {}): void {
  recorded.push({ name, params: { ...params } });
  if (recorded.length > MAX_RECORDED) recorded.splice(0, recorded.length - MAX_RECORDED);
}

export function recordedAnalyticsEvents(): readonly RecordedEvent[] {
  return recorded;
}

export function trackScreenView(screenName: string): void {
  trackAnalyticsEvent('screen_view', { screen_name: screenName });
}

export function trackButtonClick(screenName: string, elementId: string): void {
  trackAnalyticsEvent('click_button', { screen_name: screenName, element_id: elementId });
}

export function trackNavigation(destination: string): void {
  trackAnalyticsEvent('navigation', { destination });
}

export function trackTabClick(screenName: string, elementId: string, tabValue: string): void {
  trackAnalyticsEvent('click_tab', { screen_name: screenName, element_id: elementId, tab_value: tabValue });
}

export function trackLinkClick(screenName: string, elementId: string, url: string): void {
  trackAnalyticsEvent('click_link', { screen_name: screenName, element_id: elementId, url });
}

export function trackToggle(screenName: string, elementId: string, enabled: boolean): void {
  trackAnalyticsEvent('change_toggle', { screen_name: screenName, element_id: elementId, enabled });
}
