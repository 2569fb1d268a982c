export interface OpenSourceNotice {
  name: string;
  license: string;
  description: string;
  url: string;
}

// What this build actually ships or links: the labels are those of the
// Debian packages and npm packages the build uses. The captions read WAV files
// and convert their rate with code of our own, so no library is named for that.
export const OPEN_SOURCE_NOTICES: readonly OpenSourceNotice[] = [
  {
    name: 'FFmpeg',
    license: 'LGPL v2.1+',
    description: 'A complete, cross-platform solution to record, convert and stream audio and video.',
    url: 'https://ffmpeg.org/',
  },
  {
    name: 'React',
    license: 'MIT',
    description: 'The view library that draws every window of the application.',
    url: 'https://react.dev/',
  },
  {
    name: 'whisper.cpp',
    license: 'MIT',
    description: "High-performance inference of OpenAI's Whisper automatic speech recognition model.",
    url: 'https://github.com/ggml-org/whisper.cpp',
  },
  {
    name: 'Pretendard',
    license: 'SIL OFL 1.1',
    description: 'A typeface for text overlays, shipped with the editor.',
    url: 'https://github.com/orioncactus/pretendard',
  },
  {
    name: 'DM Sans',
    license: 'SIL OFL 1.1',
    description: 'A typeface for text overlays, shipped with the editor.',
    url: 'https://fontsource.org/fonts/dm-sans',
  },
  {
    name: 'Albert Sans',
    license: 'SIL OFL 1.1',
    description: 'A typeface for text overlays, shipped with the editor.',
    url: 'https://fontsource.org/fonts/albert-sans',
  },
  {
    name: 'Outfit',
    license: 'SIL OFL 1.1',
    description: 'A typeface for text overlays, shipped with the editor.',
    url: 'https://fontsource.org/fonts/outfit',
  },
  {
    name: 'JetBrains Mono',
    license: 'SIL OFL 1.1',
    description: 'A monospaced typeface for text overlays, shipped with the editor.',
    url: 'https://fontsource.org/fonts/jetbrains-mono',
  },
];

export const PRODUCT_WEBSITE = 'https://vantelor.app';
