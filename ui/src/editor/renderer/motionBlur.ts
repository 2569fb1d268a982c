// The zoom's radial smear: its parameters from the camera's speed, and the
// smear as one GPU pass that samples each output pixel along a short line
// through it, away from the zoom target, with Gaussian weights. The renderer
// draws the smear with the 2D canvas (radialSmear.ts), which costs a fraction
// of this pass and its read-back where the GPU is a software one; the pass
// stays as the per-pixel form that drawing is held against.
//
//   MotionBlurParams, TransformVelocity, motionBlurParams, transformVelocity
//   WebGLMotionBlur, isWebGLSupported
import type { MotionBlurSettings } from '../state/project';
import { createCanvas, type DrawingCanvas } from './canvas';

export interface MotionBlurParams {
  center: { x: number; y: number };
  zoomStrength: number;
  panDirection: { x: number; y: number };
  panStrength: number;
  samples: number;
  cropRect?: { x: number; y: number; width: number; height: number };
  outputWidth?: number;
  outputHeight?: number;
}

export interface TransformVelocity {
  scaleVelocity: number;
  translateXVelocity: number;
  translateYVelocity: number;
  magnitude: number;
}

export interface TimedTransform {
  scale: number;
  translateX: number;
  translateY: number;
  timestamp: number;
}

const STILL: TransformVelocity = { scaleVelocity: 0, translateXVelocity: 0, translateYVelocity: 0, magnitude: 0 };

export function transformVelocity(
  current: { scale: number; translateX: number; translateY: number },
  previous: TimedTransform | null | undefined,
  nowMs: number,
): TransformVelocity {
  if (!previous) return { ...STILL };
  const dt = (nowMs - previous.timestamp) / 1000;
  if (!(dt > 0)) return { ...STILL };
  const scaleVelocity = (current.scale - previous.scale) / dt;
  const translateXVelocity = (current.translateX - previous.translateX) / dt;
  const translateYVelocity = (current.translateY - previous.translateY) / dt;
  const magnitude = Math.sqrt(100 * scaleVelocity ** 2 + 0.01 * translateXVelocity ** 2 + 0.01 * translateYVelocity ** 2);
  return { scaleVelocity, translateXVelocity, translateYVelocity, magnitude };
}

export function motionBlurParams(
  velocity: TransformVelocity,
  center: { x: number; y: number },
  settings: Partial<MotionBlurSettings> | null | undefined,
): MotionBlurParams {
  if (!settings?.enabled || !(velocity.magnitude >= 0.1)) {
    return { center: { x: 0.5, y: 0.5 }, zoomStrength: 0, panDirection: { x: 0, y: 0 }, panStrength: 0, samples: 1 };
  }
  const strength = settings.strength ?? 0.04;
  const shutter = settings.shutterAngle ?? 0.2;
  const wanted = settings.samples ?? 6;
  const v = Math.hypot(velocity.translateXVelocity, velocity.translateYVelocity);
  return {
    center,
    zoomStrength: Math.min(Math.abs(velocity.scaleVelocity) * strength * shutter * 2, 0.5),
    panStrength: Math.min(v * strength * shutter * 0.05, 0.2),
    panDirection: v > 0 ? { x: velocity.translateXVelocity / v, y: velocity.translateYVelocity / v } : { x: 0, y: 0 },
    samples: Math.ceil(4 + (wanted - 4) * Math.min(1, velocity.magnitude)),
  };
}

export function shaderSampleCount(samples: number): number {
  return Math.min(10, Math.max(4, samples));
}

export function isWebGLSupported(): boolean {
  try {
    if (typeof document === 'undefined' && typeof OffscreenCanvas === 'undefined') return false;
    const c = createCanvas(1, 1) as HTMLCanvasElement;
    return !!(c.getContext('webgl') || (typeof document !== 'undefined' && c.getContext('experimental-webgl')));
  } catch {
    return false;
  }
}

const VERTEX = `
attribute vec2 a_position;
attribute vec2 a_texCoord;
varying vec2 v_texCoord;
void main() {
  gl_Position = vec4(a_position, 0.0, 1.0);
  v_texCoord = a_texCoord;
}`;

const FRAGMENT = `
precision highp float;
uniform sampler2D u_texture;
uniform vec2 u_center;
uniform float u_zoomStrength;
uniform vec2 u_panDirection;
uniform float u_panStrength;
uniform int u_samples;
uniform vec4 u_cropRect;
varying vec2 v_texCoord;
void main() {
  vec2 p = v_texCoord;
  vec2 radial = p - u_center;
  float dist = length(radial);
  vec2 offset = radial * u_zoomStrength * dist + u_panDirection * u_panStrength;
  vec4 sum = vec4(0.0);
  float total = 0.0;
  for (int i = 0; i < 16; i++) {
    if (i >= u_samples) break;
    float t = float(i) / float(u_samples - 1) - 0.5;
    float w = exp(-8.0 * t * t);
    vec2 q = clamp(p + offset * t, 0.0, 1.0);
    sum += texture2D(u_texture, u_cropRect.xy + q * u_cropRect.zw) * w;
    total += w;
  }
  gl_FragColor = sum / total;
}`;

export const MAX_RESTORE_ATTEMPTS = 3;
export const RESTORE_DELAY_MS = 100;
export const GPU_SYNC_INTERVAL = 30;

type GL = WebGLRenderingContext | WebGL2RenderingContext;

interface Locations {
  texture: WebGLUniformLocation | null;
  center: WebGLUniformLocation | null;
  zoomStrength: WebGLUniformLocation | null;
  panDirection: WebGLUniformLocation | null;
  panStrength: WebGLUniformLocation | null;
  samples: WebGLUniformLocation | null;
  cropRect: WebGLUniformLocation | null;
  position: number;
  texCoord: number;
}

type Source = TexImageSource & { width?: number; height?: number };

function sourceSize(source: Source): { w: number; h: number } {
  const s = source as { videoWidth?: number; videoHeight?: number; displayWidth?: number; displayHeight?: number; width?: number; height?: number };
  if (s.videoWidth) return { w: s.videoWidth, h: s.videoHeight ?? 0 };
  if (s.displayWidth) return { w: s.displayWidth, h: s.displayHeight ?? 0 };
  return { w: Number(s.width) || 0, h: Number(s.height) || 0 };
}

export class WebGLMotionBlur {
  readonly canvas: DrawingCanvas;
  private gl: GL | null = null;
  private isWebGL2 = false;
  private program: WebGLProgram | null = null;
  private loc: Locations | null = null;
  private positionBuffer: WebGLBuffer | null = null;
  private texCoordBuffer: WebGLBuffer | null = null;
  private texture: WebGLTexture | null = null;
  private texWidth = 0;
  private texHeight = 0;
  private allocated = false;
  private contextLost = false;
  private contextLostCount = 0;
  private frameCount = 0;
  private restoreTimer: ReturnType<typeof setTimeout> | null = null;
  private readonly onLost = (e: Event) => this.handleLost(e);
  private readonly onRestored = () => this.handleRestored();

  constructor(
    canvas: DrawingCanvas,
    private readonly callbacks: { onContextLost?: () => void; onContextRestored?: () => void } = {},
  ) {
    this.canvas = canvas;
    canvas.addEventListener('webglcontextlost', this.onLost);
    canvas.addEventListener('webglcontextrestored', this.onRestored);
    const options = { premultipliedAlpha: false, preserveDrawingBuffer: true };
    const c = canvas as HTMLCanvasElement;
    const gl2 = c.getContext('webgl2', options) as WebGL2RenderingContext | null;
    this.gl = gl2 ?? (c.getContext('webgl', options) as WebGLRenderingContext | null);
    this.isWebGL2 = !!gl2;
    if (!this.gl) {
      console.error('[WebGLMotionBlur] WebGL not supported');
      return;
    }
    this.initResources();
  }

  private compile(gl: GL, type: number, text: string): WebGLShader | null {
    const shader = gl.createShader(type);
    if (!shader) return null;
    gl.shaderSource(shader, text);
    gl.compileShader(shader);
    if (!gl.getShaderParameter(shader, gl.COMPILE_STATUS)) {
      console.error('Shader compile error:', gl.getShaderInfoLog(shader));
      gl.deleteShader(shader);
      return null;
    }
    return shader;
  }

  private initResources(): boolean {
    const gl = this.gl;
    if (!gl) return false;
    const vs = this.compile(gl, gl.VERTEX_SHADER, VERTEX);
    const fs = vs && this.compile(gl, gl.FRAGMENT_SHADER, FRAGMENT);
    if (!vs || !fs) return false;
    const program = gl.createProgram();
    if (!program) return false;
    gl.attachShader(program, vs);
    gl.attachShader(program, fs);
    gl.linkProgram(program);
    if (!gl.getProgramParameter(program, gl.LINK_STATUS)) {
      console.error('Program link error:', gl.getProgramInfoLog(program));
      return false;
    }
    this.program = program;
    this.loc = {
      texture: gl.getUniformLocation(program, 'u_texture'),
      center: gl.getUniformLocation(program, 'u_center'),
      zoomStrength: gl.getUniformLocation(program, 'u_zoomStrength'),
      panDirection: gl.getUniformLocation(program, 'u_panDirection'),
      panStrength: gl.getUniformLocation(program, 'u_panStrength'),
      samples: gl.getUniformLocation(program, 'u_samples'),
      cropRect: gl.getUniformLocation(program, 'u_cropRect'),
      position: gl.getAttribLocation(program, 'a_position'),
      texCoord: gl.getAttribLocation(program, 'a_texCoord'),
    };
    this.buildGeometry();
    this.texture = gl.createTexture();
    this.allocated = false;
    this.texWidth = 0;
    this.texHeight = 0;
    return true;
  }

  // The first uploaded row lands at the top of the canvas.
  private buildGeometry(): void {
    const gl = this.gl!;
    if (this.positionBuffer) gl.deleteBuffer(this.positionBuffer);
    if (this.texCoordBuffer) gl.deleteBuffer(this.texCoordBuffer);
    this.positionBuffer = gl.createBuffer();
    gl.bindBuffer(gl.ARRAY_BUFFER, this.positionBuffer);
    gl.bufferData(gl.ARRAY_BUFFER, new Float32Array([-1, -1, 1, -1, -1, 1, 1, 1]), gl.STATIC_DRAW);
    this.texCoordBuffer = gl.createBuffer();
    gl.bindBuffer(gl.ARRAY_BUFFER, this.texCoordBuffer);
    gl.bufferData(gl.ARRAY_BUFFER, new Float32Array([0, 1, 1, 1, 0, 0, 1, 0]), gl.STATIC_DRAW);
  }

  private handleLost(e: Event): void {
    e.preventDefault();
    this.contextLost = true;
    this.allocated = false;
    this.texWidth = 0;
    this.texHeight = 0;
    console.warn('[WebGLMotionBlur] Context lost');
    this.callbacks.onContextLost?.();
  }

  private handleRestored(): void {
    console.log('[WebGLMotionBlur] Context restored');
    this.contextLostCount++;
    if (this.contextLostCount > MAX_RESTORE_ATTEMPTS) {
      console.error('[WebGLMotionBlur] Too many context losses, recovery disabled');
      return;
    }
    this.restoreTimer = setTimeout(() => {
      this.restoreTimer = null;
      this.program = null;
      this.positionBuffer = null;
      this.texCoordBuffer = null;
      if (this.initResources()) {
        this.contextLost = false;
        this.callbacks.onContextRestored?.();
      }
    }, RESTORE_DELAY_MS);
  }

  isAvailable(): boolean {
    return !!this.gl && !this.contextLost && !this.gl.isContextLost() && !!this.program && !!this.loc && this.loc.position >= 0 && this.loc.texCoord >= 0;
  }

  getContextStatus(): { available: boolean; lostCount: number; canRecover: boolean; isWebGL2: boolean } {
    return { available: this.isAvailable(), lostCount: this.contextLostCount, canRecover: this.contextLostCount < MAX_RESTORE_ATTEMPTS, isWebGL2: this.isWebGL2 };
  }

  syncGPU(): void {
    if (this.gl && !this.gl.isContextLost()) this.gl.finish();
  }

  render(source: Source, params: MotionBlurParams): void {
    const gl = this.gl;
    if (this.contextLost) {
      console.warn('[WebGLMotionBlur] Context is lost, skipping render');
      return;
    }
    if (!gl || !this.program || !this.texture || !this.loc) {
      console.warn('[WebGLMotionBlur] Not initialized');
      return;
    }
    if (gl.isContextLost()) {
      console.warn('[WebGLMotionBlur] Context lost detected in render');
      this.contextLost = true;
      return;
    }
    const { w: sw, h: sh } = sourceSize(source);
    const ow = params.outputWidth || sw;
    const oh = params.outputHeight || sh;
    if (this.canvas.width !== ow || this.canvas.height !== oh) {
      this.canvas.width = ow;
      this.canvas.height = oh;
      this.buildGeometry();
      this.allocated = false;
    }
    gl.viewport(0, 0, ow, oh);
    gl.useProgram(this.program);
    gl.activeTexture(gl.TEXTURE0);
    gl.bindTexture(gl.TEXTURE_2D, this.texture);
    if (!this.allocated) this.setTextureParameters(gl);
    this.upload(gl, source, sw, sh);
    const loc = this.loc;
    const crop = params.cropRect ?? { x: 0, y: 0, width: 1, height: 1 };
    gl.uniform1i(loc.texture, 0);
    gl.uniform2f(loc.center, params.center.x, params.center.y);
    gl.uniform1f(loc.zoomStrength, params.zoomStrength);
    gl.uniform2f(loc.panDirection, params.panDirection.x, params.panDirection.y);
    gl.uniform1f(loc.panStrength, params.panStrength);
    gl.uniform1i(loc.samples, shaderSampleCount(params.samples));
    gl.uniform4f(loc.cropRect, crop.x, crop.y, crop.width, crop.height);
    gl.bindBuffer(gl.ARRAY_BUFFER, this.positionBuffer);
    gl.enableVertexAttribArray(loc.position);
    gl.vertexAttribPointer(loc.position, 2, gl.FLOAT, false, 0, 0);
    gl.bindBuffer(gl.ARRAY_BUFFER, this.texCoordBuffer);
    gl.enableVertexAttribArray(loc.texCoord);
    gl.vertexAttribPointer(loc.texCoord, 2, gl.FLOAT, false, 0, 0);
    gl.drawArrays(gl.TRIANGLE_STRIP, 0, 4);
    this.frameCount++;
    if (this.frameCount % GPU_SYNC_INTERVAL === 0) gl.finish();
    else gl.flush();
  }

  private setTextureParameters(gl: GL): void {
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_S, gl.CLAMP_TO_EDGE);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_T, gl.CLAMP_TO_EDGE);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.LINEAR);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MAG_FILTER, gl.LINEAR);
  }

  // One texture for the renderer's life; only a change of frame size
  // re-specifies its storage.
  private upload(gl: GL, source: Source, w: number, h: number): void {
    if (this.isWebGL2) {
      const gl2 = gl as WebGL2RenderingContext;
      if (w !== this.texWidth || h !== this.texHeight || !this.allocated) {
        gl2.deleteTexture(this.texture);
        this.texture = gl2.createTexture();
        gl2.bindTexture(gl2.TEXTURE_2D, this.texture);
        gl2.texStorage2D(gl2.TEXTURE_2D, 1, gl2.RGBA8, w, h);
        this.setTextureParameters(gl2);
        this.texWidth = w;
        this.texHeight = h;
        this.allocated = true;
      }
      gl2.texSubImage2D(gl2.TEXTURE_2D, 0, 0, 0, gl2.RGBA, gl2.UNSIGNED_BYTE, source);
      return;
    }
    if (!this.allocated || w !== this.texWidth || h !== this.texHeight) {
      gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, gl.RGBA, gl.UNSIGNED_BYTE, source);
      this.texWidth = w;
      this.texHeight = h;
      this.allocated = true;
    } else {
      gl.texSubImage2D(gl.TEXTURE_2D, 0, 0, 0, gl.RGBA, gl.UNSIGNED_BYTE, source);
    }
  }

  dispose(): void {
    if (this.restoreTimer) clearTimeout(this.restoreTimer);
    this.canvas.removeEventListener('webglcontextlost', this.onLost);
    this.canvas.removeEventListener('webglcontextrestored', this.onRestored);
    const gl = this.gl;
    if (gl) {
      if (this.texture) gl.deleteTexture(this.texture);
      if (this.positionBuffer) gl.deleteBuffer(this.positionBuffer);
      if (this.texCoordBuffer) gl.deleteBuffer(this.texCoordBuffer);
      if (this.program) gl.deleteProgram(this.program);
    }
    this.texture = null;
    this.positionBuffer = null;
    this.texCoordBuffer = null;
    this.program = null;
    this.gl = null;
  }
}
