// The packaged background-music tracks. `resourceName` is what the export asks
// the core for; `src` is the page's own copy for the preview.
//
//   MusicPreset, musicPresets, findMusicPreset, hasMusicPresets
export interface MusicPreset {
  id: string;
  nameKey: string;
  name: string;
  src: string;
  resourceName: string;
  duration: number;
  category: 'chill' | 'upbeat' | 'cinematic' | 'ambient';
}

const preset = (id: string, name: string, resourceName: string, category: MusicPreset['category']): MusicPreset => ({
  id,
  nameKey: `editor.music.presets.${id}`,
  name,
  src: `/assets/${resourceName}`,
  resourceName,
  duration: 120,
  category,
});

export const musicPresets: readonly MusicPreset[] = Object.freeze([
  preset('clarity', 'Clarity', 'Clarity.mp3', 'chill'),
  preset('fresh-perspective', 'Fresh Perspective', 'Fresh_Perspective.mp3', 'chill'),
  preset('digital-momentum', 'Digital Momentum', 'Digital_Momentum.mp3', 'upbeat'),
  preset('innovate-elevate', 'Innovate Elevate', 'Innovate_Elevate.mp3', 'upbeat'),
  preset('showcase', 'Showcase', 'Showcase.mp3', 'upbeat'),
  preset('visionary-craft', 'Visionary Craft', 'Visionary_Craft.mp3', 'cinematic'),
  preset('innovation-drive', 'Innovation Drive', 'Innovation_Drive.mp3', 'ambient'),
]);

export function findMusicPreset(id: string | null | undefined): MusicPreset | undefined {
  return musicPresets.find((p) => p.id === id);
}

export const hasMusicPresets = (): boolean => musicPresets.length > 0;
