import { ComingScreen } from '../app/ComingScreen';

export function AreaSelector() {
  return <ComingScreen titleKey="capture.titles.recordArea" />;
}
