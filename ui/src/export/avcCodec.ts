// The H.264 codec string for an output size: the highest High-profile level
// whose pixel budget holds the frame, tried in hardware first and then in
// software. Chromium here has only the software encoder.
//
//   AVC_LEVELS, DEFAULT_EXPORT_BITRATE, avcCandidates, chooseAvcCodec
export const DEFAULT_EXPORT_BITRATE = 10_000_000;

export interface AvcLevel {
  level: string;
  codec: string;
  maxPixels: number;
}

export const AVC_LEVELS: readonly AvcLevel[] = Object.freeze([
  { level: '5.2', codec: 'avc1.640034', maxPixels: 8_912_896 },
  { level: '5.1', codec: 'avc1.640033', maxPixels: 8_912_896 },
  { level: '5.0', codec: 'avc1.640032', maxPixels: 8_912_896 },
  { level: '4.2', codec: 'avc1.64002A', maxPixels: 2_097_152 },
  { level: '4.1', codec: 'avc1.640029', maxPixels: 2_097_152 },
  { level: '4.0', codec: 'avc1.640028', maxPixels: 2_097_152 },
  { level: '3.1', codec: 'avc1.64001F', maxPixels: 921_600 },
  { level: '3.0', codec: 'avc1.64001E', maxPixels: 414_720 },
]);

export function avcCandidates(width: number, height: number): AvcLevel[] {
  return AVC_LEVELS.filter((l) => l.maxPixels >= width * height);
}

export type ConfigSupportQuery = (config: VideoEncoderConfig) => Promise<{ supported?: boolean }>;

export interface CodecChoice {
  hardware: boolean;
  codec: string;
  level: string;
}

const defaultQuery: ConfigSupportQuery = (c) => VideoEncoder.isConfigSupported(c);

export async function chooseAvcCodec(
  width: number,
  height: number,
  bitrate: number,
  fps: number,
  isConfigSupported: ConfigSupportQuery = defaultQuery,
): Promise<CodecChoice> {
  const candidates = avcCandidates(width, height);
  if (candidates.length === 0) {
    throw new Error(`No AVC level supports ${width}x${height} (${width * height} pixels exceeds the H.264 encoder budget)`);
  }
  for (const acceleration of ['prefer-hardware', 'prefer-software'] as const) {
    for (const c of candidates) {
      let supported = false;
      try {
        const answer = await isConfigSupported({
          codec: c.codec, width, height, bitrate, framerate: fps,
          hardwareAcceleration: acceleration, avc: { format: 'annexb' },
        } as VideoEncoderConfig);
        supported = answer.supported === true;
      } catch {
        supported = false;
      }
      if (supported) {
        const hardware = acceleration === 'prefer-hardware';
        console.log(`[StreamingExporter] Using ${hardware ? 'hardware acceleration' : 'software encoding'} with AVC Level ${c.level}`);
        return { hardware, codec: c.codec, level: c.level };
      }
    }
  }
  const first = candidates[0]!;
  console.warn(`[StreamingExporter] No verified codec support, trying Level ${first.level}`);
  return { hardware: false, codec: first.codec, level: first.level };
}
