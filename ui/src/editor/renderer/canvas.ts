// The renderer's own canvases: elements in a page, offscreen canvases in a
// worker (the export composes frames in workers too). Both draw through the
// same 2D and WebGL calls, so the drawing code takes either.
//
//   DrawingCanvas, createCanvas, context2d
export type DrawingCanvas = HTMLCanvasElement | OffscreenCanvas;

export function createCanvas(width = 300, height = 150): DrawingCanvas {
  if (typeof document !== 'undefined') {
    const c = document.createElement('canvas');
    c.width = width;
    c.height = height;
    return c;
  }
  return new OffscreenCanvas(width, height);
}

// The 2D context of either kind; an offscreen one offers every call the renderer makes.
export function context2d(canvas: DrawingCanvas, alpha: boolean, error = 'Failed to get 2D context'): CanvasRenderingContext2D {
  const ctx = (canvas as HTMLCanvasElement).getContext('2d', { alpha }) as CanvasRenderingContext2D | null;
  if (!ctx) throw new Error(error);
  return ctx;
}
