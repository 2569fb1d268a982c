import { useCallback, useEffect, useLayoutEffect, useRef, useState, type KeyboardEvent, type ReactNode } from 'react';
import { createPortal } from 'react-dom';
import { placeMenu } from './menuPlacement';
import type { DeviceMenuItem } from './mediaDevices';

// The title bar's strip at the top of the window, which the menu keeps clear of.
const TOP_INSET = 32;
const MARGIN = 6;
const GAP = 4;

// A menu drawn by the page: the web view offers a page no native context menu, and
// a popup anchored to its trigger would be cut off by the small main window. The
// window holds the whole list instead: placed near the trigger, inside the window,
// scrolling only when the window is shorter than the list.
export function DeviceMenu({
  items,
  onOpen,
  onChoose,
  disabled,
  trigger,
  testId,
}: {
  items: DeviceMenuItem[];
  onOpen: () => void;
  onChoose: (id: string | null) => void;
  disabled?: boolean;
  trigger: ReactNode;
  testId: string;
}) {
  const [open, setOpen] = useState(false);
  const [placement, setPlacement] = useState<{ top: number; maxHeight: number } | null>(null);
  const anchor = useRef<HTMLSpanElement>(null);
  const menu = useRef<HTMLDivElement>(null);

  const close = useCallback(() => {
    setOpen(false);
    setPlacement(null);
    (anchor.current?.querySelector('button') ?? anchor.current)?.focus();
  }, []);

  const place = useCallback(() => {
    // The anchor lays out nothing of its own (display: contents): the trigger does.
    const a = (anchor.current?.firstElementChild ?? anchor.current)?.getBoundingClientRect();
    const m = menu.current;
    if (!a || !m) return;
    setPlacement(
      placeMenu({
        triggerTop: a.top,
        triggerBottom: a.bottom,
        menuHeight: m.scrollHeight,
        windowHeight: window.innerHeight,
        topInset: TOP_INSET,
        margin: MARGIN,
        gap: GAP,
      }),
    );
  }, []);

  // Measured before it is painted, and again when the list changes (the devices
  // arrive after the menu opened) or the window is resized.
  useLayoutEffect(() => {
    if (open) place();
  }, [open, items, place]);
  useEffect(() => {
    if (!open) return;
    window.addEventListener('resize', place);
    return () => window.removeEventListener('resize', place);
  }, [open, place]);
  useEffect(() => {
    if (open && placement) menu.current?.querySelector<HTMLElement>('[aria-checked=true], [role=menuitemcheckbox]')?.focus();
  }, [open, placement]);

  const toggle = () => {
    if (disabled) return;
    if (open) return close();
    setOpen(true);
    onOpen();
  };

  const choose = (id: string | null) => {
    onChoose(id);
    close();
  };

  const onKeyDown = (e: KeyboardEvent<HTMLDivElement>) => {
    const entries = Array.from(menu.current?.querySelectorAll<HTMLElement>('[role=menuitemcheckbox]') ?? []);
    const at = entries.indexOf(document.activeElement as HTMLElement);
    if (e.key === 'Escape' || e.key === 'Tab') {
      e.preventDefault();
      close();
    } else if (e.key === 'ArrowDown' || e.key === 'ArrowUp') {
      e.preventDefault();
      const step = e.key === 'ArrowDown' ? 1 : -1;
      entries[(at + step + entries.length) % entries.length]?.focus();
    } else if (e.key === 'Home' || e.key === 'End') {
      e.preventDefault();
      entries[e.key === 'Home' ? 0 : entries.length - 1]?.focus();
    }
  };

  return (
    <>
      <span
        ref={anchor}
        className="device-menu-anchor"
        onClick={toggle}
        onKeyDown={(e) => {
          if (e.key === 'ArrowDown' && !open) {
            e.preventDefault();
            toggle();
          }
        }}
        aria-haspopup="menu"
        aria-expanded={open}
      >
        {trigger}
      </span>
      {open &&
        createPortal(
          <div className="device-menu-layer" onPointerDown={(e) => e.target === e.currentTarget && close()}>
            <div
              ref={menu}
              role="menu"
              className="device-menu"
              data-testid={testId}
              onKeyDown={onKeyDown}
              style={
                placement
                  ? { top: placement.top, maxHeight: placement.maxHeight }
                  : { top: 0, visibility: 'hidden' }
              }
            >
              {items.map((item) => (
                <div
                  key={item.id ?? ''}
                  role="menuitemcheckbox"
                  aria-checked={item.checked}
                  tabIndex={-1}
                  className="device-menu-item"
                  data-device-id={item.id ?? ''}
                  onClick={() => choose(item.id)}
                  onKeyDown={(e) => {
                    if (e.key === 'Enter' || e.key === ' ') {
                      e.preventDefault();
                      choose(item.id);
                    }
                  }}
                >
                  <svg className="device-menu-check" width="12" height="12" viewBox="0 0 12 12" aria-hidden>
                    {item.checked && <path d="M2 6.5L5 9.5L10 3" fill="none" stroke="currentColor" strokeWidth="1.5" />}
                  </svg>
                  <span className="device-menu-text">{item.text}</span>
                </div>
              ))}
            </div>
          </div>,
          document.querySelector('.radix-themes') ?? document.body,
        )}
    </>
  );
}
