export interface OpenSourceNotice {
  name: string;
  license: string;
  description: string;
  url: string;
  // What of the build it stands for: npm packages the pages ship, or the
  // libraries the core links (CMake and pkg-config names). FFmpeg is run as a
  // program beside the application, so it stands for no package.
  packages: readonly string[];
}

const TYPEFACE = 'A typeface for text overlays, shipped with the editor.';

// What this build actually ships or links, each with the role it plays: the
// program the exports run, what the pages bundle, then what the core links. The
// labels are those of the npm packages and the Debian packages the build uses.
// The captions read WAV files with code of our own, so no library is named for
// that role; libsoxr converts their rate.
export const OPEN_SOURCE_NOTICES: readonly OpenSourceNotice[] = [
  {
    name: 'FFmpeg',
    license: 'LGPL v2.1+',
    description: 'A complete, cross-platform solution to record, convert and stream audio and video.',
    url: 'https://ffmpeg.org/',
    packages: [],
  },
  {
    name: 'mp4box.js',
    license: 'BSD-3-Clause',
    description: "The editor's MP4 reader: it hands the capture's video to the browser's decoder for the preview and the export.",
    url: 'https://github.com/gpac/mp4box.js',
    packages: ['mp4box'],
  },
  {
    name: 'whisper.cpp',
    license: 'MIT',
    description: "High-performance inference of OpenAI's Whisper automatic speech recognition model.",
    url: 'https://github.com/ggml-org/whisper.cpp',
    packages: ['whisper'],
  },
  {
    name: 'ggml',
    license: 'MIT',
    description: 'The tensor library under whisper.cpp, on the processor only.',
    url: 'https://github.com/ggml-org/ggml',
    packages: ['ggml', 'ggml-cpu', 'ggml-base'],
  },
  {
    name: 'React',
    license: 'MIT',
    description: 'The view library that draws every window of the application.',
    url: 'https://react.dev/',
    packages: ['react', 'react-dom'],
  },
  {
    name: 'Radix UI',
    license: 'MIT',
    description: 'The interface kit of the windows: theme, buttons, menus, dialogs and sliders.',
    url: 'https://www.radix-ui.com/',
    packages: ['@radix-ui/themes', 'radix-ui'],
  },
  {
    name: 'i18next',
    license: 'MIT',
    description: 'The interface languages of the windows.',
    url: 'https://www.i18next.com/',
    packages: ['i18next', 'react-i18next'],
  },
  {
    name: 'Jotai',
    license: 'MIT',
    description: "The editor's state cells.",
    url: 'https://jotai.org/',
    packages: ['jotai'],
  },
  { name: 'Pretendard', license: 'SIL OFL 1.1', description: TYPEFACE, url: 'https://github.com/orioncactus/pretendard', packages: ['pretendard'] },
  { name: 'DM Sans', license: 'SIL OFL 1.1', description: TYPEFACE, url: 'https://fontsource.org/fonts/dm-sans', packages: ['@fontsource/dm-sans'] },
  { name: 'Albert Sans', license: 'SIL OFL 1.1', description: TYPEFACE, url: 'https://fontsource.org/fonts/albert-sans', packages: ['@fontsource/albert-sans'] },
  { name: 'Outfit', license: 'SIL OFL 1.1', description: TYPEFACE, url: 'https://fontsource.org/fonts/outfit', packages: ['@fontsource/outfit'] },
  {
    name: 'JetBrains Mono',
    license: 'SIL OFL 1.1',
    description: 'A monospaced typeface for text overlays, shipped with the editor.',
    url: 'https://fontsource.org/fonts/jetbrains-mono',
    packages: ['@fontsource/jetbrains-mono'],
  },
  {
    name: 'Boost',
    license: 'BSL-1.0',
    description: 'Beast and Asio: the loopback server that carries the windows\u2019 commands and events.',
    url: 'https://www.boost.org/',
    packages: ['Boost'],
  },
  {
    name: 'JSON for Modern C++',
    license: 'MIT',
    description: 'Reads and writes the JSON of commands, records and settings in the core.',
    url: 'https://github.com/nlohmann/json',
    packages: ['nlohmann_json'],
  },
  {
    name: '{fmt}',
    license: 'MIT',
    description: "Formats the core's log lines and texts.",
    url: 'https://fmt.dev/',
    packages: ['fmt'],
  },
  {
    name: 'libcurl',
    license: 'curl',
    description: 'HTTPS for the downloads of speech models and FFmpeg, analytics and crash reports.',
    url: 'https://curl.se/libcurl/',
    packages: ['CURL'],
  },
  {
    name: 'OpenSSL',
    license: 'Apache-2.0',
    description: 'Digests of downloaded files and of the device identifier, the per-launch secret, and TLS under libcurl.',
    url: 'https://www.openssl.org/',
    packages: ['OpenSSL'],
  },
  {
    name: 'Brotli',
    license: 'MIT',
    description: "The compression of the embedded front end that the windows load.",
    url: 'https://github.com/google/brotli',
    packages: ['libbrotlidec', 'libbrotlienc'],
  },
  {
    name: 'libarchive',
    license: 'BSD-2-Clause',
    description: 'Opens the downloaded FFmpeg archive.',
    url: 'https://www.libarchive.org/',
    packages: ['libarchive'],
  },
  {
    name: 'libsodium',
    license: 'ISC',
    description: 'Checks the signatures of update packages.',
    url: 'https://libsodium.org/',
    packages: ['libsodium'],
  },
  {
    name: 'libpng',
    license: 'libpng',
    description: 'PNG pictures: imported wallpapers, window icons and the tray icon.',
    url: 'http://www.libpng.org/pub/png/libpng.html',
    packages: ['libpng'],
  },
  {
    name: 'libjpeg-turbo',
    license: 'IJG, BSD-3-Clause',
    description: 'JPEG pictures: imported wallpapers.',
    url: 'https://libjpeg-turbo.org/',
    packages: ['libjpeg'],
  },
  {
    name: 'libwebp',
    license: 'BSD-3-Clause',
    description: 'WebP pictures: imported wallpapers.',
    url: 'https://chromium.googlesource.com/webm/libwebp',
    packages: ['libwebp'],
  },
  {
    name: 'Fontconfig',
    license: 'MIT',
    description: 'The system font list for text overlays.',
    url: 'https://www.freedesktop.org/wiki/Software/fontconfig/',
    packages: ['fontconfig'],
  },
  {
    name: 'X.Org libraries',
    license: 'MIT',
    description: 'Xlib and its extensions: screen capture, the cursor, keyboard, monitors and windows.',
    url: 'https://www.x.org/',
    packages: ['x11', 'xext', 'xfixes', 'xrandr', 'xcomposite', 'xdamage', 'xtst'],
  },
  {
    name: 'PulseAudio client library',
    license: 'LGPL v2.1+',
    description: 'System audio and microphone capture, and the level meters.',
    url: 'https://www.freedesktop.org/wiki/Software/PulseAudio/',
    packages: ['libpulse', 'libpulse-simple'],
  },
  {
    name: 'D-Bus',
    license: 'AFL-2.1 or GPL-2.0+',
    description: 'Reveals files in the file manager and asks the desktop for file choices.',
    url: 'https://www.freedesktop.org/wiki/Software/dbus/',
    packages: ['dbus-1'],
  },
  {
    name: 'libsoxr',
    license: 'LGPL v2.1+',
    description: "Converts the microphone track to 16 kHz for the captions' speech model.",
    url: 'https://sourceforge.net/projects/soxr/',
    packages: ['soxr'],
  },
  {
    name: 'GNU Offloading and Multi Processing Runtime',
    license: 'GPL-3.0+ with GCC Runtime Library Exception',
    description: 'Runs the speech model on every processor core.',
    url: 'https://gcc.gnu.org/onlinedocs/libgomp/',
    packages: ['OpenMP'],
  },
];

export const PRODUCT_WEBSITE = 'https://vantelor.app';
