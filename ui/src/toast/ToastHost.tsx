import { Toast } from 'radix-ui';
import { createContext, useCallback, useContext, useMemo, useRef, useState, type ReactNode } from 'react';
import './toast.css';

export type ToastType = 'info' | 'success' | 'warning' | 'error';

interface ToastItem {
  id: number;
  message: string;
  type: ToastType;
  durationMs?: number;
}

export type ShowToast = (message: string, type?: ToastType, durationMs?: number) => void;

const ToastContext = createContext<ShowToast | null>(null);

export function useToast(): ShowToast {
  const show = useContext(ToastContext);
  if (!show) throw new Error('useToast is used outside a ToastHost');
  return show;
}

// Stacks short notices in one viewport; each closes by itself after 3 s (or
// the time its caller gave), by its close button or by a swipe to the right, and
// is then dropped.
export function ToastHost({ children }: { children: ReactNode }) {
  const [toasts, setToasts] = useState<ToastItem[]>([]);
  const nextId = useRef(0);

  const showToast = useCallback<ShowToast>((message, type = 'info', durationMs) => {
    const id = nextId.current++;
    setToasts((list) => [...list, { id, message, type, durationMs }]);
  }, []);
  const drop = useCallback((id: number) => setToasts((list) => list.filter((t) => t.id !== id)), []);
  const value = useMemo(() => showToast, [showToast]);

  return (
    <ToastContext.Provider value={value}>
      <Toast.Provider swipeDirection="right" duration={3000}>
        {children}
        {toasts.map((toast) => (
          <Toast.Root
            key={toast.id}
            className={`toast-root toast-${toast.type}`}
            duration={toast.durationMs}
            onOpenChange={(open) => {
              if (!open) drop(toast.id);
            }}
          >
            <Toast.Description className="toast-description">{toast.message}</Toast.Description>
            <Toast.Close className="toast-close" aria-label="Close">
              ×
            </Toast.Close>
          </Toast.Root>
        ))}
        <Toast.Viewport className="toast-viewport" />
      </Toast.Provider>
    </ToastContext.Provider>
  );
}
