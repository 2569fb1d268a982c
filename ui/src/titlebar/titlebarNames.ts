// Names shared with the core's title-bar script and the page style rules.
export const TITLEBAR_ATTRIBUTE = 'data-morva-wimbrel-tb';
export const DRAG_REGION_ATTRIBUTE = 'data-morva-drag-region';
export const TITLEBAR_BUTTON_CLASS = 'wimbrel-tb-btn';
export const TITLEBAR_CLOSE_ID = 'wimbrel-tb-close';
export const TITLEBAR_MINIMIZE_ID = 'wimbrel-tb-minimize';
export const TITLEBAR_MAXIMIZE_ID = 'wimbrel-tb-maximize';
export const TITLEBAR_STYLES_ID = 'wimbrel-styles';
