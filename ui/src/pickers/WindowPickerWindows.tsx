import { ComingScreen } from '../app/ComingScreen';

// Reads its own display and media choices from the address when it is built.
export function WindowPickerWindows() {
  return <ComingScreen titleKey="capture.titles.recordWindow" />;
}
