import { ComingScreen } from '../app/ComingScreen';

export function MonitorPicker() {
  return <ComingScreen titleKey="capture.titles.recordMonitor" />;
}
