import { ComingScreen } from '../app/ComingScreen';
import type { RecordingControlParams } from '../app/route';

export type RecordingControlBarProps = RecordingControlParams;

export function RecordingControlBar(_props: RecordingControlBarProps) {
  return <ComingScreen titleKey="placeholder.recordingControl" />;
}
