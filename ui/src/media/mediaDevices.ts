// The media section's device lists and menus, as plain data.

import type { AudioDevice } from '../shell/commandAnswers';

export type { AudioDevice } from '../shell/commandAnswers';

export interface MenuDevice {
  id: string;
  label: string;
  isDefault: boolean;
}

export interface DeviceMenuItem {
  // null is the "off" entry.
  id: string | null;
  text: string;
  checked: boolean;
}

export function microphonesOf(devices: readonly AudioDevice[]): MenuDevice[] {
  return devices
    .filter((d) => d.device_type === 'input')
    .map((d) => ({ id: d.id, label: d.name, isDefault: d.is_default }));
}

// Video inputs of the web view: the first one stands for the system's choice,
// since the web view marks no default camera.
export function camerasOf(devices: readonly Pick<MediaDeviceInfo, 'deviceId' | 'kind' | 'label'>[]): MenuDevice[] {
  return devices
    .filter((d) => d.kind === 'videoinput' && d.deviceId !== '')
    .map((d, i) => ({ id: d.deviceId, label: d.label || `Camera ${i + 1}`, isDefault: i === 0 }));
}

export function deviceMenuItems(
  devices: readonly MenuDevice[],
  selected: string | null,
  texts: { off: string; default: string },
): DeviceMenuItem[] {
  return [
    { id: null, text: texts.off, checked: selected === null },
    ...devices.map((d) => ({
      id: d.id,
      text: d.isDefault ? `${d.label} ${texts.default}` : d.label,
      checked: d.id === selected,
    })),
  ];
}

// The core names a microphone by its audio-server source; the web view knows
// the same device by an opaque id and a label. The label is the only common
// ground, so the web view's input whose label is the core's name wins, then
// one whose label contains it, then the web view's default input.
export function webViewMicrophoneFor(
  name: string | null,
  inputs: readonly Pick<MediaDeviceInfo, 'deviceId' | 'kind' | 'label'>[],
): string | undefined {
  const audio = inputs.filter((d) => d.kind === 'audioinput' && d.deviceId !== '');
  if (name) {
    const wanted = name.trim().toLowerCase();
    if (wanted !== '') {
      const exact = audio.find((d) => d.label.trim().toLowerCase() === wanted);
      if (exact) return exact.deviceId;
      const partial = audio.find((d) => d.label.toLowerCase().includes(wanted));
      if (partial) return partial.deviceId;
    }
  }
  return undefined;
}
