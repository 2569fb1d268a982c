// The editor's names for the same events; they go through the page's client
// like every other screen's (the editor never starts one, so there they stay
// in the page's record only).
import { trackButtonClick, trackCardClick, trackDialogClose, trackDialogOpen, trackSelectChange } from './analytics';

export const trackClickButton = trackButtonClick;

export const trackChangeSelect = (screenName: string, elementId: string, value: string): void =>
  trackSelectChange(screenName, elementId, value);

export const trackClickCard = (screenName: string, elementId: string, itemId: string): void =>
  trackCardClick(screenName, elementId, itemId);

export const trackOpenDialog = trackDialogOpen;

export const trackCloseDialog = (screenName: string, dialogId: string, action = 'dismiss'): void =>
  trackDialogClose(screenName, dialogId, action);
