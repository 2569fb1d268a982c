import { useEffect } from 'react';
import { onFocusChanged } from '../shell/windowEvents';
import { pageScreenViewDeps, ScreenViewTracker } from './screenView';

// The screen enters when first shown, then follows its window's focus.
export function useScreenView(screenName: string): void {
  useEffect(() => {
    const tracker = new ScreenViewTracker(screenName, pageScreenViewDeps());
    void tracker.enter();
    const stop = onFocusChanged((focused) => (focused ? void tracker.enter() : tracker.leave()));
    return () => {
      stop();
      tracker.leave();
    };
  }, [screenName]);
}
