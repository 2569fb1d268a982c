// Usage events of the screens. They never fail towards the caller: a lost event
// must not stop what the user asked for.
import { invoke } from '../shell';

type Params = Record<string, unknown>;

function track(eventName: string, params: Params): void {
  invoke('track_analytics_event', { eventName, params }).catch(() => {});
}

export function trackClickButton(screenName: string, elementId: string, extra: Params = {}): void {
  track('click_button', { screen_name: screenName, element_id: elementId, ...extra });
}

export function trackChangeSelect(screenName: string, elementId: string, value: string): void {
  track('change_select', { screen_name: screenName, element_id: elementId, value });
}

export function trackClickCard(screenName: string, elementId: string, itemId: string): void {
  track('click_card', { screen_name: screenName, element_id: elementId, item_id: itemId });
}

export function trackOpenDialog(screenName: string, dialogId: string): void {
  track('open_dialog', { screen_name: screenName, dialog_id: dialogId });
}

export function trackCloseDialog(screenName: string, dialogId: string, action = 'dismiss'): void {
  track('close_dialog', { screen_name: screenName, dialog_id: dialogId, action });
}
