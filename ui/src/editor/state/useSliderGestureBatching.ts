// Installs the gesture listeners for the editor's lifetime; unmounting ends a
// gesture that is still open.
import { useSetAtom } from 'jotai';
import { useEffect } from 'react';
import { gestureControl } from './cells';
import { installGestureBatching } from './gestureBatching';

export function useSliderGestureBatching(): void {
  const control = useSetAtom(gestureControl);
  useEffect(() => installGestureBatching(control), [control]);
}
