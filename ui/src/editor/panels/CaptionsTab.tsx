// The caption tab: the captions panel fed from the editor's cells. Applying
// captions replaces the document's text overlays in one change.
import { useAtomValue, useSetAtom } from 'jotai';
import { useMemo } from 'react';
import { CaptionsPanel } from '../captions/CaptionsPanel';
import type { KeptRange } from '../captions/captionMapping';
import { hasMicrophone, projectPatch, projectState, recordingFolder } from '../state/cells';

export function CaptionsTab() {
  const project = useAtomValue(projectState);
  const folder = useAtomValue(recordingFolder);
  const hasMic = useAtomValue(hasMicrophone);
  const patch = useSetAtom(projectPatch);
  const keptRanges = useMemo<KeptRange[]>(
    () =>
      project.mainVideoSegments.map((s) => ({
        id: s.id,
        sourceStart: s.sourceStart,
        sourceEnd: s.sourceEnd,
        startTime: s.startTime,
        endTime: s.endTime,
      })),
    [project.mainVideoSegments],
  );
  return (
    <CaptionsPanel
      recordingDir={folder}
      hasMicAudio={hasMic}
      keptRanges={keptRanges}
      textSegments={project.textSegments}
      onReplaceTextSegments={(next) => patch({ textSegments: next })}
    />
  );
}
