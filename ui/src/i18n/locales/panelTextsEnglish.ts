// The side panels' English texts; their shape is the one every language's block has.
export const en = {
  panels: {
    tabBar: 'Editor panels',
    tabs: {
      background: 'Background', cursor: 'Cursor', crop: 'Crop', caption: 'Caption', music: 'Music',
      advanced: 'Advanced', segment: 'Segment', webcam: 'Webcam', text: 'Text', zoom: 'Zoom',
    },
    hints: {
      selectVideo: 'Select a video segment', noWebcam: 'No webcam recording',
      selectText: 'Select a text segment', selectZoom: 'Select a zoom segment',
    },
    advancedSettings: 'Advanced Settings',
    mixed: 'Mixed',
  },
  background: {
    style: 'Frame', title: 'Background', aspectRatio: 'Aspect Ratio', auto: 'Auto', padding: 'Padding',
    borderRadius: 'Border Radius', blur: 'Blur', shadow: 'Shadow', customColor: 'Custom Color',
    types: { wallpaper: 'Wallpaper', gradient: 'Gradient', color: 'Color', custom: 'Custom' },
    categories: { macos: 'macOS', glassmorphism: 'Glassmorphism', sunset: 'Sunset', windows: 'Windows' },
    custom: {
      noImage: 'No image selected', missing: 'Selected image is missing. Please choose again.',
      optimizing: 'Optimizing image...', choose: 'Choose image', replace: 'Replace image', clear: 'Clear',
      errors: {
        fileNotReadable: 'Could not read the file.', unsupportedFormat: 'Unsupported format. Use PNG, JPG, or WEBP.',
        decodeError: 'This image file is corrupted or unsupported.', writeFailed: 'Failed to save the image.',
      },
    },
  },
  advanced: { motionBlur: 'Motion Blur', strength: 'Strength', shutterAngle: 'Shutter Angle', quality: 'Quality', samples: 'samples' },
  music: { title: 'Background Music', enable: 'Enable background music', noPresets: 'No preset music available', volume: 'Volume' },
  cursor: {
    title: 'Cursor', show: 'Show Cursor', size: 'Size', smoothing: 'Cursor Smoothing',
    smoothingPresets: { off: 'Off', low: 'Low', medium: 'Medium', high: 'High' },
    clickAnimation: 'Click Animation', clickAnimations: { none: 'None', wave: 'Wave', aura: 'Aura' },
    clickSoundTitle: 'Click Sound', clickSound: { none: 'None', preset01: 'Click 1', preset02: 'Click 2' },
    volume: 'Volume', style: 'Cursor Style', mode: 'Mode', modes: { fixed: 'Fixed', dynamic: 'Dynamic', custom: 'Custom' },
    selectPreset: 'Select Preset', basePreset: 'Base Preset', macWarning: 'Some cursor types may not be supported on macOS.',
    mapping: {
      title: 'Cursor Type Mappings', reset: 'Reset to defaults', help: 'Choose which image to display for each cursor type',
      default: 'Default', basic: 'Basic Styles', macos: 'macOS Cursors', windows: 'Windows Cursors',
    },
  },
  zoom: {
    selectFirst: 'Select a zoom segment to edit', zoomsSelected: 'zooms selected', target: 'Zoom Target', title: 'Zoom',
    level: 'Zoom Level', animationType: 'Animation Type', easeIn: 'Start Animation', easeOut: 'End Animation',
    loading: 'Loading...', noFrame: 'No frame', resetCenter: 'Reset to Center', resetCursor: 'Reset to Cursor Position',
  },
  segment: {
    none: 'No segment selected', segmentsSelected: 'segments selected', title: 'Segment', timeRange: 'Time Range',
    start: 'Start:', end: 'End:', speed: 'Speed', audio: 'Audio', systemAudio: 'System Audio', microphone: 'Microphone', muted: 'Muted',
  },
  webcam: {
    noWebcam: 'This recording does not include webcam.', noWebcamHint: 'Enable webcam when recording to edit it here.',
    selectSegment: 'Select a segment', selectSegmentHint: 'Select a video segment to configure webcam overlay',
    position: 'Position', style: 'Style', size: 'Size', splitRatio: 'Split Ratio', autoResize: 'Auto-resize with zoom',
    border: 'Border', borderColor: 'Border Color', shadow: 'Shadow', opacity: 'Opacity',
    layouts: {
      'pip-top-left': 'Top Left', 'pip-top-right': 'Top Right', 'pip-bottom-left': 'Bottom Left', 'pip-bottom-right': 'Bottom Right',
      'split-left': 'Split Left', 'split-right': 'Split Right', full: 'Full', hidden: 'Hidden',
    },
  },
  crop: {
    title: 'Crop', enable: 'Enable Crop', aspectRatio: 'Aspect Ratio', free: 'Free', region: 'Crop Region',
    reset: 'Reset to Full Frame', note: 'Output will be cropped to the selected region',
  },
  text: {
    selectFirst: 'Select a segment first to edit text', segmentsSelected: 'text segments selected', title: 'Text',
    enable: 'Enable Text for This Segment', mixedEnabled: 'Mixed (some enabled, some disabled)', content: 'Content',
    placeholder: 'Enter text here...', fontSize: 'Font Size', position: 'Position', textStyle: 'Text Style',
    weight: 'Weight', weights: { normal: 'Normal', bold: 'Bold' }, align: 'Text Align', aligns: { left: 'Left', center: 'Center', right: 'Right' },
    colors: 'Colors', textColor: 'Text Color', backgroundColor: 'Background Color', backgroundStyle: 'Background Style',
    padding: 'Padding', borderRadius: 'Border Radius', transition: 'Transition', in: 'In', out: 'Out', duration: 'Duration',
    transitions: { none: 'None', fade: 'Fade', 'slide-up': 'Slide Up', 'slide-down': 'Slide Down', scale: 'Scale' },
    positions: {
      'top-left': 'Top left', 'top-center': 'Top center', 'top-right': 'Top right', 'center-left': 'Center left', center: 'Center',
      'center-right': 'Center right', 'bottom-left': 'Bottom left', 'bottom-center': 'Bottom center', 'bottom-right': 'Bottom right',
    },
    copyPrevious: 'Copy Style from Previous Segment',
  },
  font: {
    label: 'Font', search: 'Search fonts...', noFonts: 'No fonts found', builtin: 'Built-in Fonts', system: 'System Fonts',
    unavailable: 'Font "{{name}}" may not render correctly',
  },
};

type Strings<T> = { [K in keyof T]: T[K] extends string ? string : Strings<T[K]> };
export type PanelTexts = Strings<typeof en>;
