// The web view's own menu (reload, inspect, save as) never opens in the app;
// right-clicks inside the UI kit's context menus are left to those menus.
const KIT_CONTEXT_MENU = '.rt-ContextMenuContent, .rt-ContextMenuItem, [data-radix-menu-content]';

export function installContextMenuGuard(doc: Document = document): () => void {
  const onContextMenu = (event: MouseEvent) => {
    const target = event.target;
    if (target instanceof Element && target.closest(KIT_CONTEXT_MENU)) return;
    event.preventDefault();
  };
  doc.addEventListener('contextmenu', onContextMenu);
  return () => doc.removeEventListener('contextmenu', onContextMenu);
}
