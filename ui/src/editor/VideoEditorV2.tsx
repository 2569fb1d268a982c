import { useState } from 'react';
import { ComingScreen } from '../app/ComingScreen';
import type { EditorParams } from '../app/route';
import { editorWindowReveal } from '../titlebar/windowReveal';
import { useWindowReveal } from '../titlebar/useWindowReveal';

export function VideoEditorV2({ recordingId }: EditorParams) {
  const [reveal] = useState(() => editorWindowReveal(recordingId));
  useWindowReveal(reveal);
  return <ComingScreen className="app-container" titleKey="placeholder.editor" />;
}
