// The records laid on the editor's timeline: video segments (stretches of the
// source placed one after another, each at its own speed), the overlay
// segments above them (text, zoom), and the small records the operations trade
// in (gaps, speed changes, the lookup index). Also the three tolerances and the
// defaults of newly made segments.

export interface WebcamShadow {
  enabled: boolean;
  blur: number;
  offsetX: number;
  offsetY: number;
  opacity: number;
}

export interface WebcamStyle {
  borderRadius: number;
  borderWidth: number;
  borderColor: string;
  shadow: WebcamShadow;
  opacity: number;
}

export interface SegmentWebcam {
  enabled: boolean;
  layout: string;
  size: number;
  splitRatio: number;
  style: WebcamStyle;
  autoResizeWithZoom: boolean;
}

export interface SegmentAudio {
  systemVolume: number;
  systemMuted: boolean;
  micVolume: number;
  micMuted: boolean;
}

export interface VideoSegment {
  id: string;
  startTime: number;
  endTime: number;
  sourceStart: number;
  sourceEnd: number;
  speed: number;
  webcam: SegmentWebcam;
  audio: SegmentAudio;
  selected?: boolean;
  // Older documents name the source edges this way.
  sourceStartTime?: number;
  sourceEndTime?: number;
}

export interface OverlaySegment {
  id: string;
  startTime: number;
  endTime: number;
}

export interface TextStyle {
  fontSize?: number;
  fontWeight?: string;
  fontFamily?: string;
  color?: string;
  backgroundColor?: string;
  padding?: number;
  borderRadius?: number;
  textAlign?: string;
  [key: string]: unknown;
}

export interface TextTransition {
  in: string;
  out: string;
  duration?: number;
}

export interface TimelineTextSegment extends OverlaySegment {
  enabled: boolean;
  content: string;
  position?: string;
  style?: TextStyle;
  transition?: TextTransition;
  selected?: boolean;
  [key: string]: unknown;
}

export interface ZoomSegment extends OverlaySegment {
  level: number;
  targetX: number;
  targetY: number;
  easeIn: number;
  easeOut: number;
  easing: string;
}

export interface SourceGap {
  id: string;
  sourceStart: number;
  sourceEnd: number;
  timelinePosition: number;
}

export interface TimelineGap {
  start: number;
  duration: number;
}

export interface SpeedChange {
  segmentId: string;
  originalStartTime: number;
  originalEndTime: number;
  newEndTime: number;
}

export interface TimelineInterval {
  startTime: number;
  endTime: number;
  duration: number;
}

export interface SegmentIndex {
  sortedBySource: VideoSegment[];
  sortedByTimeline: VideoSegment[];
  byId: Map<string, VideoSegment>;
  nextMap: Map<string, VideoSegment | null>;
}

// Whether a segment lies at or after a point, and whether two segments touch.
export const TOUCH_TOLERANCE = 1e-6;
// Whether two source edges meet, whether a source gap is worth listing, and
// the source-time lookup.
export const SOURCE_TOLERANCE = 0.001;
// The shortest overlay that survives a remapping, and the shortest
// speed-adjusted length of a video segment.
export const MIN_SEGMENT_DURATION = 0.1;

export function defaultSegmentWebcam(): SegmentWebcam {
  return {
    enabled: true,
    layout: 'pip-bottom-right',
    size: 0.25,
    splitRatio: 0.3,
    style: {
      borderRadius: 15,
      borderWidth: 0,
      borderColor: '#FFFFFF',
      shadow: { enabled: true, blur: 20, offsetX: 0, offsetY: 10, opacity: 0.5 },
      opacity: 1,
    },
    autoResizeWithZoom: true,
  };
}

export function defaultSegmentAudio(): SegmentAudio {
  return { systemVolume: 1, systemMuted: false, micVolume: 1, micMuted: false };
}

export const ZOOM_SEGMENT_DEFAULTS = Object.freeze({
  level: 1.5,
  targetX: 0.5,
  targetY: 0.5,
  easeIn: 0.6,
  easeOut: 0.6,
  easing: 'ease-out-circ',
});

// A new text, typed or made from a caption.
export const defaultTextStyle = Object.freeze({
  fontSize: 48,
  fontWeight: 'normal',
  color: '#FFFFFF',
  backgroundColor: 'rgba(0, 0, 0, 0.7)',
  padding: 12,
  borderRadius: 4,
  textAlign: 'center',
} satisfies TextStyle);

export const defaultTextTransition: Readonly<TextTransition> = Object.freeze({ in: 'fade', out: 'fade', duration: 0.3 });
