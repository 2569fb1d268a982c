export const INQUIRY_MAX_LENGTH = 500;
export const INQUIRY_MAX_IMAGE_BYTES = 10 * 1024 * 1024;

// Length as the web view counts it, in UTF-16 code units; a longer text, typed
// or pasted, is refused whole.
export function acceptMessage(current: string, next: string): string {
  return next.length <= INQUIRY_MAX_LENGTH ? next : current;
}

export function canSubmit(message: string, submitting: boolean): boolean {
  return !submitting && message.trim() !== '';
}

export type ImageRefusal = 'settings.inquiry.imageOnly' | 'settings.inquiry.imageTooLarge';

export function checkInquiryImage(file: Pick<File, 'type' | 'size'>): ImageRefusal | null {
  if (!file.type.startsWith('image/')) return 'settings.inquiry.imageOnly';
  if (file.size > INQUIRY_MAX_IMAGE_BYTES) return 'settings.inquiry.imageTooLarge';
  return null;
}

export const INQUIRY_TIMEOUT_MS = 30_000;

export interface InquiryTransport {
  fetch: typeof fetch;
  timeoutMs?: number;
}

// The contact request. The server's words never reach the user (the caller
// shows one fixed text), but they go into the error for the logs.
export async function submitInquiry(
  apiBase: string,
  message: string,
  image: File | null,
  transport: InquiryTransport = { fetch: (...a) => fetch(...a) },
): Promise<void> {
  if (!apiBase) throw new Error('Inquiry submission failed: no backend address is configured');
  const body = new FormData();
  body.append('message', message);
  if (image) body.append('image', image, image.name);
  const controller = new AbortController();
  const timer = setTimeout(() => controller.abort(), transport.timeoutMs ?? INQUIRY_TIMEOUT_MS);
  try {
    const res = await transport.fetch(`${apiBase.replace(/\/+$/, '')}/inquiry`, {
      method: 'POST',
      body,
      signal: controller.signal,
      credentials: 'omit',
    });
    const text = await res.text();
    if (res.status < 200 || res.status > 299) {
      throw new Error(`Inquiry submission failed (${res.status}): ${text}`);
    }
    JSON.parse(text);
  } finally {
    clearTimeout(timer);
  }
}
