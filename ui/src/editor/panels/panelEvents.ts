// The panels' usage events: one kind per control type, always from the
// editor screen. Names, paths and font names never go into them.
import { trackAnalyticsEvent, type AnalyticsParams } from '../../diagnostics/analytics';

type Kind = 'click_button' | 'change_toggle' | 'change_select' | 'change_slider' | 'click_tab';

export function trackPanelEvent(kind: Kind, elementId: string, extra: AnalyticsParams = {}): void {
  trackAnalyticsEvent(kind, { screen_name: 'editor', element_id: elementId, ...extra });
}

export function trackEditorEvent(name: string, extra: AnalyticsParams = {}): void {
  trackAnalyticsEvent(name, { screen_name: 'editor', ...extra });
}
