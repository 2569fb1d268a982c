import { describe, expect, it, vi } from 'vitest';
import { createShellCloseHandler, libraryClose, settingsClose } from './shellClose';

function setup(closeWindow: () => Promise<unknown>) {
  const deps = {
    invoke: vi.fn(async (_command: string, _args?: { label: string }) => closeWindow()),
    trackButtonClick: vi.fn(),
    reportError: vi.fn(),
    destroy: vi.fn(async () => {}),
    unsubscribe: vi.fn(),
  };
  return deps;
}

function request() {
  const r = { prevented: false, preventDefault: () => (r.prevented = true) };
  return r;
}

describe('closing the library and settings windows', () => {
  it.each([libraryClose, settingsClose])('$label: the first request goes through the core, later ones are left alone', async (closeRule) => {
    const deps = setup(async () => null);
    const handle = createShellCloseHandler(closeRule, deps);
    const first = request();
    const second = request();
    await Promise.all([handle(first), handle(second)]);
    expect(first.prevented).toBe(true);
    expect(second.prevented).toBe(false);
    expect(deps.invoke.mock.calls).toEqual([['close_window', { label: closeRule.label }]]);
    expect(deps.trackButtonClick.mock.calls).toEqual([[closeRule.screenName, 'button_close_window']]);
    expect(deps.unsubscribe).toHaveBeenCalledTimes(1);
    expect(deps.destroy).not.toHaveBeenCalled();
  });

  it('destroys the window itself when the core cannot close it', async () => {
    const deps = setup(async () => {
      throw 'Window not found: settings';
    });
    const errors = vi.spyOn(console, 'error').mockImplementation(() => {});
    await createShellCloseHandler(settingsClose, deps)(request());
    expect(deps.reportError).toHaveBeenCalledWith('Window not found: settings', 'close_settings_window');
    expect(errors).toHaveBeenCalledWith('Failed to close settings window:', 'Window not found: settings');
    expect(deps.destroy).toHaveBeenCalledTimes(1);
    errors.mockRestore();
  });
});
