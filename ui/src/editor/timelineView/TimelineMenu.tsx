// The timeline's context menu: a list of actions at the pointer, closed by any
// press outside it or by the window losing focus.
import { useEffect, useState } from 'react';

export interface MenuItem {
  label: string;
  disabled?: boolean;
  action: () => void;
}

export interface Menu {
  x: number;
  y: number;
  items: MenuItem[];
}

export function useTimelineMenu() {
  const [menu, setMenu] = useState<Menu | null>(null);
  useEffect(() => {
    if (!menu) return;
    const close = () => setMenu(null);
    window.addEventListener('pointerdown', close);
    window.addEventListener('blur', close);
    return () => {
      window.removeEventListener('pointerdown', close);
      window.removeEventListener('blur', close);
    };
  }, [menu]);
  const openMenu = (e: React.MouseEvent, items: MenuItem[]) => {
    e.preventDefault();
    e.stopPropagation();
    setMenu({ x: e.clientX, y: e.clientY, items });
  };
  return { menu, openMenu, closeMenu: () => setMenu(null) };
}

export function TimelineMenu({ menu, onClose }: { menu: Menu; onClose: () => void }) {
  return (
    <div className="timeline-menu" style={{ left: menu.x, top: menu.y }} role="menu" onPointerDown={(e) => e.stopPropagation()}>
      {menu.items.map((item) => (
        <button
          key={item.label}
          type="button"
          role="menuitem"
          disabled={item.disabled}
          onClick={() => {
            onClose();
            item.action();
          }}
        >
          {item.label}
        </button>
      ))}
    </div>
  );
}
