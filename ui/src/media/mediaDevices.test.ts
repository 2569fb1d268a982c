import { describe, expect, it } from 'vitest';
import { camerasOf, deviceMenuItems, microphonesOf, webViewMicrophoneFor, type AudioDevice } from './mediaDevices';

const core: AudioDevice[] = [
  { id: 'audio=Mic (USB Audio)', name: 'Mic (USB Audio)', is_default: false, device_type: 'input' },
  { id: 'audio=Mic (USB Audio) 2', name: 'Mic (USB Audio) 2', is_default: true, device_type: 'input' },
  { id: 'audio=Monitor of Speakers', name: 'Monitor of Speakers', is_default: true, device_type: 'output' },
];

const web = (kind: MediaDeviceKind, deviceId: string, label: string) => ({ kind, deviceId, label });

describe('device menus', () => {
  it('lists only inputs, "off" first, the default marked and the choice checked', () => {
    const items = deviceMenuItems(microphonesOf(core), 'audio=Mic (USB Audio)', { off: 'Off', default: '(Default)' });
    expect(items).toEqual([
      { id: null, text: 'Off', checked: false },
      { id: 'audio=Mic (USB Audio)', text: 'Mic (USB Audio)', checked: true },
      { id: 'audio=Mic (USB Audio) 2', text: 'Mic (USB Audio) 2 (Default)', checked: false },
    ]);
  });

  it('offers only "off" when there is no audio server or camera', () => {
    expect(deviceMenuItems(microphonesOf([]), null, { off: 'Off', default: 'D' })).toEqual([
      { id: null, text: 'Off', checked: true },
    ]);
  });

  it('keeps video inputs with ids and names unlabelled ones', () => {
    const cams = camerasOf([
      web('videoinput', 'cam-a', 'fake_device_0'),
      web('audioinput', 'mic-a', 'Fake Audio Input 1'),
      web('videoinput', '', ''),
      web('videoinput', 'cam-b', ''),
    ]);
    expect(cams).toEqual([
      { id: 'cam-a', label: 'fake_device_0', isDefault: true },
      { id: 'cam-b', label: 'Camera 2', isDefault: false },
    ]);
  });
});

describe('webViewMicrophoneFor', () => {
  const inputs = [
    web('audioinput', 'default', 'Default'),
    web('audioinput', 'id-2', 'Mic (USB Audio) 2'),
    web('audioinput', 'id-1', 'Mic (USB Audio)'),
    web('videoinput', 'cam', 'Mic (USB Audio)'),
  ];
  it.each([
    ['the exact label beats a longer one that contains it', 'Mic (USB Audio)', 'id-1'],
    ['case and outer spaces do not matter', '  mic (usb audio) 2 ', 'id-2'],
    ['a label that contains the name', 'USB Audio) 2', 'id-2'],
    ['an unknown name falls back to the default', 'Headset', undefined],
    ['an empty name matches nothing', '', undefined],
    ['no name', null, undefined],
  ])('%s', (_, name, expected) => {
    expect(webViewMicrophoneFor(name, inputs)).toBe(expected);
  });
});
