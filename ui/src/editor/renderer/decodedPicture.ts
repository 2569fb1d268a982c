// A decoded VideoFrame as an RGB canvas. drawImage of a VideoFrame converts
// its YUV planes on the canvas's own slow path, about 60 ms a 1080p frame on a
// software canvas; WebCodecs' copyTo converts to RGBA in a few milliseconds,
// and the canvas then draws like any picture. The last frame's pixels stay,
// so a frame shown again (a 30 fps capture at 60) is converted once.
//
//   DecodedPicture
import { context2d, createCanvas, type DrawingCanvas } from './canvas';

export class DecodedPicture {
  private canvas: DrawingCanvas | null = null;
  private image: ImageData | null = null;
  private held: number | null = null;
  private failed = false;

  // The frame's picture, or the frame itself where it cannot be converted
  // here (a format copyTo does not turn into RGBA, a display size apart from
  // its visible pixels): the caller then draws the frame as before.
  async of(frame: VideoFrame): Promise<CanvasImageSource> {
    const rect = frame.visibleRect;
    if (this.failed || !rect || rect.width !== frame.displayWidth || rect.height !== frame.displayHeight) return frame;
    const { width: w, height: h } = rect;
    if (this.held === frame.timestamp && this.image?.width === w && this.image.height === h && this.canvas) return this.canvas;
    try {
      if (!this.image || this.image.width !== w || this.image.height !== h) this.image = new ImageData(w, h);
      this.held = null;
      await frame.copyTo(this.image.data, { format: 'RGBA', colorSpace: 'srgb' });
      this.canvas ??= createCanvas(w, h);
      if (this.canvas.width !== w) this.canvas.width = w;
      if (this.canvas.height !== h) this.canvas.height = h;
      context2d(this.canvas, false, 'Failed to get picture 2D context').putImageData(this.image, 0, 0);
      this.held = frame.timestamp;
      return this.canvas;
    } catch (error) {
      console.warn('[DecodedPicture] RGBA copy unavailable, drawing decoded frames directly:', error);
      this.failed = true;
      return frame;
    }
  }

  dispose(): void {
    if (this.canvas) this.canvas.width = this.canvas.height = 0;
    this.canvas = null;
    this.image = null;
    this.held = null;
  }
}
