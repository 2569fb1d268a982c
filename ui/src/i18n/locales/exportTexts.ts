// The export dialog's texts, merged into each language's table (languages.ts).
// English, German and French live here, the other languages in the files beside
// this one.
import { exportTextsAsian } from './exportTextsAsian';
import { exportTextsEuropean } from './exportTextsEuropean';

import type { ExportTexts } from './exportTextsShape';
export type { ExportTexts };

const ownTexts: Record<string, ExportTexts> = {
  en: {
    title: 'Export Video',
    format: 'Format',
    resolution: 'Resolution',
    fpsUnit: '{{fps}} fps',
    frameRate: 'Frame rate',
    compressVideo: {
      title: 'Optimize File Size',
      description: 'Creates an additional compressed file without quality loss',
      progress: 'Optimizing file size...',
    },
    estimatedSize: 'Estimated size',
    estimatedTime: 'Estimated time',
    units: { seconds: '~{{n}} seconds', minutes: '~{{n}} minutes', hours: '~{{n}} hours' },
    gif: {
      longVideoWarning: 'GIFs longer than 30 seconds become very large files. MP4 is the better choice for long videos.',
      progress: 'Creating GIF...',
    },
    exportVideo: 'Export',
    cancelExport: 'Cancel Export',
    failed: 'The export did not finish',
    motionBlurDisabled: 'Motion blur was switched off during the export because the graphics context was lost.',
    progress: {
      finalizing: 'Finalizing...',
      elapsed: 'Elapsed',
      encoding: 'Rendering frames...',
      tips: {
        tip1: 'Zoom segments draw the eye to what matters: add them from the timeline.',
        tip2: 'Keep the editor open until the export is done.',
        tip3: 'Trimmed parts and gaps are exported just as the preview shows them.',
        tip4: 'GIF exports are best kept short; MP4 suits longer videos.',
        tip5: 'Click sounds and music are mixed into the exported file.',
      },
    },
  },
  de: {
    title: 'Video exportieren',
    format: 'Format',
    resolution: 'Auflösung',
    fpsUnit: '{{fps}} fps',
    frameRate: 'Bildrate',
    compressVideo: {
      title: 'Dateigröße optimieren',
      description: 'Erstellt zusätzlich eine komprimierte Datei ohne Qualitätsverlust',
      progress: 'Dateigröße wird optimiert...',
    },
    estimatedSize: 'Geschätzte Größe',
    estimatedTime: 'Geschätzte Dauer',
    units: { seconds: '~{{n}} Sekunden', minutes: '~{{n}} Minuten', hours: '~{{n}} Stunden' },
    gif: {
      longVideoWarning: 'GIFs über 30 Sekunden werden sehr große Dateien. Für lange Videos ist MP4 die bessere Wahl.',
      progress: 'GIF wird erstellt...',
    },
    exportVideo: 'Exportieren',
    cancelExport: 'Export abbrechen',
    failed: 'Der Export wurde nicht abgeschlossen',
    motionBlurDisabled: 'Die Bewegungsunschärfe wurde während des Exports abgeschaltet, weil der Grafikkontext verloren ging.',
    progress: {
      finalizing: 'Wird abgeschlossen...',
      elapsed: 'Vergangen',
      encoding: 'Bilder werden gerendert...',
      tips: {
        tip1: 'Zoom-Segmente lenken den Blick auf das Wesentliche: Fügen Sie sie in der Zeitleiste hinzu.',
        tip2: 'Lassen Sie den Editor geöffnet, bis der Export fertig ist.',
        tip3: 'Geschnittene Teile und Lücken werden genau so exportiert, wie die Vorschau sie zeigt.',
        tip4: 'GIF-Exporte sollten kurz bleiben; MP4 passt zu längeren Videos.',
        tip5: 'Klickgeräusche und Musik werden in die exportierte Datei gemischt.',
      },
    },
  },
  fr: {
    title: 'Exporter la vidéo',
    format: 'Format',
    resolution: 'Résolution',
    fpsUnit: '{{fps}} ips',
    frameRate: "Fréquence d'images",
    compressVideo: {
      title: 'Optimiser la taille du fichier',
      description: 'Crée en plus un fichier compressé sans perte de qualité',
      progress: 'Optimisation de la taille du fichier...',
    },
    estimatedSize: 'Taille estimée',
    estimatedTime: 'Durée estimée',
    units: { seconds: '~{{n}} secondes', minutes: '~{{n}} minutes', hours: '~{{n}} heures' },
    gif: {
      longVideoWarning: 'Les GIF de plus de 30 secondes deviennent des fichiers très lourds. Le MP4 convient mieux aux vidéos longues.',
      progress: 'Création du GIF...',
    },
    exportVideo: 'Exporter',
    cancelExport: "Annuler l'export",
    failed: "L'export n'a pas abouti",
    motionBlurDisabled: "Le flou de mouvement a été désactivé pendant l'export car le contexte graphique a été perdu.",
    progress: {
      finalizing: 'Finalisation...',
      elapsed: 'Écoulé',
      encoding: 'Rendu des images...',
      tips: {
        tip1: "Les segments de zoom attirent l'œil sur l'essentiel : ajoutez-les depuis la timeline.",
        tip2: "Gardez l'éditeur ouvert jusqu'à la fin de l'export.",
        tip3: "Les coupes et les blancs sont exportés tels que l'aperçu les montre.",
        tip4: 'Les exports GIF gagnent à rester courts ; le MP4 convient aux vidéos plus longues.',
        tip5: 'Les sons de clic et la musique sont mixés dans le fichier exporté.',
      },
    },
  },
};

export const exportTexts: Partial<Record<string, ExportTexts>> = { ...ownTexts, ...exportTextsEuropean, ...exportTextsAsian };
