export { invoke, type InvokeArgs, type InvokeHeaders } from './ipc';
export { listen, emit, type ShellEvent, type EventHandler, type UnlistenFn } from './events';
export { convertFileSrc } from './assets';
export { currentWindow, windowHandle, type WindowHandle } from './window';
export { currentWindowLabel } from './label';
export { platformFeatures, applyPlatformFeatures, type PlatformFeatures } from './platformFeatures';
