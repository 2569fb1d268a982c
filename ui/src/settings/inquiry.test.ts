import { createServer, type IncomingMessage, type Server, type ServerResponse } from 'node:http';
import type { AddressInfo } from 'node:net';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import {
  acceptMessage,
  canSubmit,
  checkInquiryImage,
  INQUIRY_MAX_IMAGE_BYTES,
  INQUIRY_MAX_LENGTH,
  submitInquiry,
} from './inquiry';

describe('the contact form limits', () => {
  it('takes a message of up to 500 UTF-16 units and refuses a longer one whole', () => {
    const full = 'a'.repeat(INQUIRY_MAX_LENGTH);
    expect(acceptMessage('', full)).toBe(full);
    expect(acceptMessage(full, full + 'b')).toBe(full);
    // One emoji is two units: 499 + 2 is over.
    const nearly = 'a'.repeat(499);
    expect(acceptMessage(nearly, nearly + '😀')).toBe(nearly);
  });

  it.each([
    ['', false, false],
    ['   \n\t', false, false],
    ['  hello', false, true],
    ['hello', true, false],
  ])('%j while submitting=%s can be sent: %s', (message, submitting, expected) => {
    expect(canSubmit(message, submitting)).toBe(expected);
  });

  it.each([
    [{ type: 'image/png', size: INQUIRY_MAX_IMAGE_BYTES }, null],
    [{ type: 'image/png', size: INQUIRY_MAX_IMAGE_BYTES + 1 }, 'settings.inquiry.imageTooLarge'],
    [{ type: 'text/plain', size: 10 }, 'settings.inquiry.imageOnly'],
    [{ type: '', size: 10 }, 'settings.inquiry.imageOnly'],
    [{ type: 'text/plain', size: INQUIRY_MAX_IMAGE_BYTES + 1 }, 'settings.inquiry.imageOnly'],
  ])('%j -> %s', (file, refusal) => {
    expect(checkInquiryImage(file)).toBe(refusal);
  });
});

// A loopback sink standing in for the backend: it keeps each request and
// answers as the test asks.
interface Seen {
  method: string;
  url: string;
  type: string;
  body: Buffer;
}

let server: Server;
let base = '';
const seen: Seen[] = [];
let respond: (res: ServerResponse) => void = (res) => res.end('{}');

beforeAll(async () => {
  server = createServer((req: IncomingMessage, res) => {
    const chunks: Buffer[] = [];
    req.on('data', (c: Buffer) => chunks.push(c));
    req.on('end', () => {
      seen.push({ method: req.method!, url: req.url!, type: req.headers['content-type'] ?? '', body: Buffer.concat(chunks) });
      respond(res);
    });
  });
  await new Promise<void>((r) => server.listen(0, '127.0.0.1', r));
  base = `http://127.0.0.1:${(server.address() as AddressInfo).port}`;
});

afterAll(() => {
  server.closeAllConnections();
  server.close();
});

describe('submitInquiry', () => {
  it('posts the untrimmed message and the image as one multipart body to /inquiry', async () => {
    seen.length = 0;
    respond = (res) => res.end('{"ok":true}');
    const image = new File([new Uint8Array([0x89, 0x50, 0x4e, 0x47])], 'shot.png', { type: 'image/png' });
    await submitInquiry(base + '/', '  hello ✓', image);
    expect(seen).toHaveLength(1);
    const [req] = seen;
    expect(req!.method).toBe('POST');
    expect(req!.url).toBe('/inquiry');
    expect(req!.type).toMatch(/^multipart\/form-data; boundary=/);
    const body = req!.body.toString('latin1');
    expect(body).toContain('name="message"\r\n\r\n' + Buffer.from('  hello ✓').toString('latin1') + '\r\n');
    expect(body).toMatch(/name="image"; filename="shot.png"\r\nContent-Type: image\/png\r\n\r\n\x89PNG\r\n/);
  });

  it('sends no image part without an image', async () => {
    seen.length = 0;
    respond = (res) => res.end('{}');
    await submitInquiry(base, 'hi', null);
    expect(seen[0]!.body.toString()).not.toContain('name="image"');
  });

  it.each<[string, (res: ServerResponse) => void, RegExp]>([
    ['a server error', (res) => res.writeHead(500).end('database down'), /^Inquiry submission failed \(500\): database down$/],
    ['a redirect-free 404', (res) => res.writeHead(404).end(''), /\(404\)/],
    ['an answer that is not JSON', (res) => res.end('<html>ok</html>'), /JSON/],
  ])('fails on %s', async (_, answer, message) => {
    respond = answer;
    await expect(submitInquiry(base, 'hi', null)).rejects.toThrow(message);
  });

  it('gives up on a backend that never answers', async () => {
    respond = () => {};
    await expect(submitInquiry(base, 'hi', null, { fetch: (...a) => fetch(...a), timeoutMs: 150 })).rejects.toThrow();
  });

  it('refuses to send without a configured backend', async () => {
    await expect(submitInquiry('', 'hi', null)).rejects.toThrow(/no backend address/);
  });
});
