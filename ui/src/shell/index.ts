export { invoke, CommandError, type InvokeArgs, type InvokeHeaders } from './ipc';
export type { CommandArgs, CommandName, ShellEventName, ShellEventPayloads } from './commandMap';
export { listen, emit, type ShellEvent, type EventHandler, type UnlistenFn } from './events';
export { convertFileSrc } from './assets';
export { currentWindow, windowHandle, type WindowHandle } from './window';
export { currentWindowLabel } from './label';
export { platformFeatures, applyPlatformFeatures, type PlatformFeatures } from './platformFeatures';
export { openFileDialog, saveFileDialog, fileDialogFailureText, type DialogFilter } from './fileDialogs';
export { definedFields, isJsonObject, type JsonFields, type JsonObject } from './json';
