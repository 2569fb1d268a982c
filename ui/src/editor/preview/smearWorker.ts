// One smear worker of the preview: a band of rows of a frame's smear, drawn
// from the decoded frame with the renderer's own smear, answered as a bitmap.
import { context2d } from '../renderer/canvas';
import { drawRadialSmear, drawSmearSource } from '../renderer/radialSmear';
import type { SmearReply, SmearRequest } from './smearBands';

const scope = self as unknown as {
  postMessage(message: SmearReply, transfer: Transferable[]): void;
  onmessage: ((event: MessageEvent<SmearRequest>) => void) | null;
};

const scratch = new OffscreenCanvas(1, 1);
const lines = { rows: new OffscreenCanvas(1, 1), cols: new OffscreenCanvas(1, 1) };
const band = new OffscreenCanvas(1, 1);
let scratchCtx: CanvasRenderingContext2D | null = null;
let bandCtx: CanvasRenderingContext2D | null = null;

function drawBand(m: SmearRequest): { bitmap: ImageBitmap; x: number; y: number } {
  const { plan, rows } = m;
  // Only the rows the band's copies read from: its own and as far as the
  // outermost copy reaches.
  const box = plan.scratch;
  const read = { from: Math.max(box.y, rows.from - plan.reach), to: Math.min(box.y + box.height, rows.to + plan.reach) };
  scratchCtx ??= context2d(scratch, true, 'Failed to get smear worker 2D context');
  drawSmearSource(scratchCtx, scratch, m.frame, plan, lines, read);
  const w = plan.window;
  const x = Math.floor(w.x);
  const width = Math.max(1, Math.ceil(w.x + w.width) - x);
  const height = rows.to - rows.from;
  if (band.width !== width) band.width = width;
  if (band.height !== height) band.height = height;
  bandCtx ??= context2d(band, true, 'Failed to get smear worker 2D context');
  bandCtx.setTransform(1, 0, 0, 1, 0, 0);
  bandCtx.clearRect(0, 0, width, height);
  // The band's pixel (0, 0) is the output's (x, rows.from): every place moves by whole pixels.
  const shift = (r: { x: number; y: number; width: number; height: number }) => ({ x: r.x - x, y: r.y - rows.from, width: r.width, height: r.height });
  const top = Math.max(w.y, rows.from);
  const bottom = Math.min(w.y + w.height, rows.to);
  drawRadialSmear(
    bandCtx, scratch, { x: box.x - x, y: box.y - rows.from }, { rect: shift(plan.rect), window: shift(w) }, m.params, m.tolerancePx,
    { x: w.x - x, y: top - rows.from, width: w.width, height: bottom - top },
  );
  return { bitmap: band.transferToImageBitmap(), x, y: rows.from };
}

scope.onmessage = (event: MessageEvent<SmearRequest>) => {
  const m = event.data;
  if (m.type !== 'smear') return;
  try {
    const { bitmap, x, y } = drawBand(m);
    scope.postMessage({ type: 'band', id: m.id, bitmap, x, y }, [bitmap]);
  } catch (error) {
    scope.postMessage({ type: 'error', id: m.id, message: error instanceof Error ? error.message : String(error) }, []);
  } finally {
    m.frame.close();
  }
};
