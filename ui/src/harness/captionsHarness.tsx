// The test-only page that shows the captions tab alone, at the side panel's
// width, against the real core. The editor's values the tab reads (capture
// folder, microphone flag, kept ranges, text overlays) are set from the test
// through window.__vantelorCaptions; the overlays the tab stores are read back
// the same way. The core serves this page only to test runs.
import '@radix-ui/themes/styles.css';
import '../page/page.css';
import { Provider, createStore } from 'jotai';
import { useSyncExternalStore } from 'react';
import { createRoot } from 'react-dom/client';
import { I18nextProvider } from 'react-i18next';
import { CaptionsPanel } from '../editor/captions/CaptionsPanel';
import type { KeptRange } from '../editor/captions/captionMapping';
import type { TimelineTextSegment } from '../editor/timeline/types';
import { changeInterfaceLanguage, initInterfaceLanguages } from '../i18n';
import { ThemeRoot } from '../theme/ThemeRoot';

interface HarnessProps {
  recordingDir: string | null;
  hasMicAudio: boolean | null;
  keptRanges: KeptRange[];
  textSegments: TimelineTextSegment[];
  mounted: boolean;
}

let props: HarnessProps = { recordingDir: null, hasMicAudio: null, keptRanges: [], textSegments: [], mounted: true };
const listeners = new Set<() => void>();
const set = (next: Partial<HarnessProps>) => {
  props = { ...props, ...next };
  listeners.forEach((l) => l());
};
const subscribe = (l: () => void) => {
  listeners.add(l);
  return () => listeners.delete(l);
};

const store = createStore();
const languages = initInterfaceLanguages();

function Harness() {
  const p = useSyncExternalStore(subscribe, () => props);
  return (
    <div style={{ width: 320, minHeight: '100vh', borderLeft: '1px solid var(--gray-a5)' }}>
      {p.mounted && (
        <CaptionsPanel
          recordingDir={p.recordingDir}
          hasMicAudio={p.hasMicAudio}
          keptRanges={p.keptRanges}
          textSegments={p.textSegments}
          onReplaceTextSegments={(next) => set({ textSegments: next })}
        />
      )}
    </div>
  );
}

declare global {
  interface Window {
    __vantelorCaptions: {
      set: (next: Partial<HarnessProps>) => void;
      props: () => HarnessProps;
      language: (code: string) => Promise<void>;
    };
  }
}

window.__vantelorCaptions = {
  set,
  props: () => props,
  language: (code) => changeInterfaceLanguage(code, 'settings'),
};

createRoot(document.getElementById('root')!).render(
  <I18nextProvider i18n={languages.i18n}>
    <Provider store={store}>
      <ThemeRoot>
        <Harness />
      </ThemeRoot>
    </Provider>
  </I18nextProvider>,
);
document.body.dataset.harness = 'ready';
