// The side panel's place in the editor layout, as wide as its width cell.
import { useAtomValue } from 'jotai';
import { sidePanelWidth } from '../state/cells';

export function EditorSidePanelSlot() {
  const width = useAtomValue(sidePanelWidth);
  return <aside className="editor-side-panel" style={{ width }} data-testid="side-panel" />;
}
