import { trackLinkClick } from '../diagnostics';
import { invoke } from '../shell/ipc';

// Opens an address in the system's browser. An app window is never sent to a
// remote origin: when the opener fails the caller shows the address instead,
// so it can be copied.
export async function openWebPage(url: string): Promise<boolean> {
  trackLinkClick('settings', 'link_external', url);
  try {
    await invoke('plugin:opener|open_url', { url });
    return true;
  } catch (err) {
    console.error('Failed to open web page:', err);
    return false;
  }
}
