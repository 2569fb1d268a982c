// The editor side panels' texts, merged into each language's "editor" block
// (languages.ts). A language without its own block falls back to English.
type Texts = { [key: string]: string | Texts };

const en = {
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
  music: {
    title: 'Background Music', enable: 'Enable background music', noPresets: 'No preset music available', volume: 'Volume',
    presets: {
      clarity: 'Clarity', 'fresh-perspective': 'Fresh Perspective', 'digital-momentum': 'Digital Momentum',
      'innovate-elevate': 'Innovate Elevate', showcase: 'Showcase', 'visionary-craft': 'Visionary Craft', 'innovation-drive': 'Innovation Drive',
    },
  },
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
    easings: { 'ease-out': 'Ease Out', 'ease-out-circ': 'Ease Out Circ', 'ease-out-expo': 'Ease Out Expo', 'ease-in-out-circ': 'Ease In-Out Circ', 'expo-out': 'Expo Out' },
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

const de = {
  panels: {
    tabBar: 'Editor-Bereiche',
    tabs: {
      background: 'Hintergrund', cursor: 'Mauszeiger', crop: 'Zuschneiden', caption: 'Untertitel', music: 'Musik',
      advanced: 'Erweitert', segment: 'Segment', webcam: 'Webcam', text: 'Text', zoom: 'Zoom',
    },
    hints: {
      selectVideo: 'Wählen Sie ein Videosegment', noWebcam: 'Keine Webcam-Aufnahme',
      selectText: 'Wählen Sie ein Textsegment', selectZoom: 'Wählen Sie ein Zoomsegment',
    },
    advancedSettings: 'Erweiterte Einstellungen',
    mixed: 'Gemischt',
  },
  background: {
    style: 'Rahmen', title: 'Hintergrund', aspectRatio: 'Seitenverhältnis', auto: 'Auto', padding: 'Abstand',
    borderRadius: 'Eckenradius', blur: 'Unschärfe', shadow: 'Schatten', customColor: 'Eigene Farbe',
    types: { wallpaper: 'Hintergrundbild', gradient: 'Verlauf', color: 'Farbe', custom: 'Eigenes' },
    categories: { macos: 'macOS', glassmorphism: 'Glassmorphism', sunset: 'Sonnenuntergang', windows: 'Windows' },
    custom: {
      noImage: 'Kein Bild ausgewählt', missing: 'Das gewählte Bild fehlt. Bitte wählen Sie es erneut.',
      optimizing: 'Bild wird optimiert...', choose: 'Bild wählen', replace: 'Bild ersetzen', clear: 'Entfernen',
      errors: {
        fileNotReadable: 'Die Datei konnte nicht gelesen werden.', unsupportedFormat: 'Nicht unterstütztes Format. Verwenden Sie PNG, JPG oder WEBP.',
        decodeError: 'Diese Bilddatei ist beschädigt oder wird nicht unterstützt.', writeFailed: 'Das Bild konnte nicht gespeichert werden.',
      },
    },
  },
  advanced: { motionBlur: 'Bewegungsunschärfe', strength: 'Stärke', shutterAngle: 'Verschlusswinkel', quality: 'Qualität', samples: 'Abtastungen' },
  music: { title: 'Hintergrundmusik', enable: 'Hintergrundmusik aktivieren', noPresets: 'Keine Musikvorlagen verfügbar', volume: 'Lautstärke' },
  cursor: {
    title: 'Mauszeiger', show: 'Mauszeiger anzeigen', size: 'Größe', smoothing: 'Zeigerglättung',
    smoothingPresets: { off: 'Aus', low: 'Niedrig', medium: 'Mittel', high: 'Hoch' },
    clickAnimation: 'Klickanimation', clickAnimations: { none: 'Keine', wave: 'Welle', aura: 'Aura' },
    clickSoundTitle: 'Klickgeräusch', clickSound: { none: 'Keines', preset01: 'Klick 1', preset02: 'Klick 2' },
    volume: 'Lautstärke', style: 'Zeigerstil', mode: 'Modus', modes: { fixed: 'Fest', dynamic: 'Dynamisch', custom: 'Eigen' },
    selectPreset: 'Vorlage wählen', basePreset: 'Grundvorlage', macWarning: 'Einige Zeigertypen werden unter macOS möglicherweise nicht unterstützt.',
    mapping: {
      title: 'Zuordnung der Zeigertypen', reset: 'Auf Standard zurücksetzen', help: 'Wählen Sie, welches Bild für jeden Zeigertyp angezeigt wird',
      default: 'Standard', basic: 'Grundstile', macos: 'macOS-Zeiger', windows: 'Windows-Zeiger',
    },
  },
  zoom: {
    selectFirst: 'Wählen Sie ein Zoomsegment zum Bearbeiten', zoomsSelected: 'Zooms ausgewählt', target: 'Zoomziel', title: 'Zoom',
    level: 'Zoomstufe', animationType: 'Animationsart', easeIn: 'Startanimation', easeOut: 'Endanimation',
    loading: 'Wird geladen...', noFrame: 'Kein Bild', resetCenter: 'Auf Mitte zurücksetzen', resetCursor: 'Auf Zeigerposition zurücksetzen',
  },
  segment: {
    none: 'Kein Segment ausgewählt', segmentsSelected: 'Segmente ausgewählt', title: 'Segment', timeRange: 'Zeitbereich',
    start: 'Anfang:', end: 'Ende:', speed: 'Geschwindigkeit', audio: 'Audio', systemAudio: 'Systemton', microphone: 'Mikrofon', muted: 'Stumm',
  },
  webcam: {
    noWebcam: 'Diese Aufnahme enthält keine Webcam.', noWebcamHint: 'Aktivieren Sie die Webcam bei der Aufnahme, um sie hier zu bearbeiten.',
    selectSegment: 'Segment wählen', selectSegmentHint: 'Wählen Sie ein Videosegment, um die Webcam-Einblendung einzustellen',
    position: 'Position', style: 'Stil', size: 'Größe', splitRatio: 'Teilungsverhältnis', autoResize: 'Beim Zoomen anpassen',
    border: 'Rand', borderColor: 'Randfarbe', shadow: 'Schatten', opacity: 'Deckkraft',
    layouts: {
      'pip-top-left': 'Oben links', 'pip-top-right': 'Oben rechts', 'pip-bottom-left': 'Unten links', 'pip-bottom-right': 'Unten rechts',
      'split-left': 'Geteilt links', 'split-right': 'Geteilt rechts', full: 'Vollbild', hidden: 'Ausgeblendet',
    },
  },
  crop: {
    title: 'Zuschneiden', enable: 'Zuschneiden aktivieren', aspectRatio: 'Seitenverhältnis', free: 'Frei', region: 'Zuschnittbereich',
    reset: 'Auf ganzes Bild zurücksetzen', note: 'Die Ausgabe wird auf den gewählten Bereich zugeschnitten',
  },
  text: {
    selectFirst: 'Wählen Sie zuerst ein Segment, um Text zu bearbeiten', segmentsSelected: 'Textsegmente ausgewählt', title: 'Text',
    enable: 'Text für dieses Segment aktivieren', mixedEnabled: 'Gemischt (teils aktiviert, teils deaktiviert)', content: 'Inhalt',
    placeholder: 'Text hier eingeben...', fontSize: 'Schriftgröße', position: 'Position', textStyle: 'Textstil',
    weight: 'Stärke', weights: { normal: 'Normal', bold: 'Fett' }, align: 'Ausrichtung', aligns: { left: 'Links', center: 'Mitte', right: 'Rechts' },
    colors: 'Farben', textColor: 'Textfarbe', backgroundColor: 'Hintergrundfarbe', backgroundStyle: 'Hintergrundstil',
    padding: 'Innenabstand', borderRadius: 'Eckenradius', transition: 'Übergang', in: 'Ein', out: 'Aus', duration: 'Dauer',
    transitions: { none: 'Keiner', fade: 'Überblenden', 'slide-up': 'Nach oben', 'slide-down': 'Nach unten', scale: 'Skalieren' },
    copyPrevious: 'Stil vom vorherigen Segment übernehmen',
  },
  font: {
    label: 'Schrift', search: 'Schriften suchen...', noFonts: 'Keine Schriften gefunden', builtin: 'Integrierte Schriften', system: 'Systemschriften',
    unavailable: 'Schrift „{{name}}“ wird möglicherweise nicht richtig dargestellt',
  },
};

function merge(base: Texts, over: Texts): Texts {
  const out: Texts = { ...base };
  for (const [k, v] of Object.entries(over)) {
    const b = out[k];
    out[k] = typeof v === 'object' && typeof b === 'object' ? merge(b, v) : v;
  }
  return out;
}

export const panelTexts: Partial<Record<string, Texts>> = { en, de: merge(en, de) };

// The editor block of a language with the panels' texts laid under it.
export function withPanelTexts(code: string, editor: Texts | undefined): Texts {
  return merge(panelTexts[code] ?? en, editor ?? {});
}
