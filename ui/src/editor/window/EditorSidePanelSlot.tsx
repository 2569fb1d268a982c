// The side panel's place in the editor layout; the panel sizes itself.
import { SidePanel } from '../panels/SidePanel';

export function EditorSidePanelSlot() {
  return (
    <aside className="editor-side-panel">
      <SidePanel />
    </aside>
  );
}
