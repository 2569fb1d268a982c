// The side panels' texts in French, Italian, Spanish and Portuguese (see panelTexts.ts).
import type { PanelTexts } from './panelTextsEnglish';

const fr: PanelTexts = {
  panels: {
    tabBar: "Panneaux de l'éditeur",
    tabs: {
      background: 'Fond', cursor: 'Curseur', crop: 'Recadrer', caption: 'Sous-titres', music: 'Musique',
      advanced: 'Avancé', segment: 'Segment', webcam: 'Webcam', text: 'Texte', zoom: 'Zoom',
    },
    hints: {
      selectVideo: 'Sélectionnez un segment vidéo', noWebcam: 'Aucun enregistrement webcam',
      selectText: 'Sélectionnez un segment de texte', selectZoom: 'Sélectionnez un segment de zoom',
    },
    advancedSettings: 'Réglages avancés',
    mixed: 'Mixte',
  },
  background: {
    style: 'Cadre', title: 'Fond', aspectRatio: "Format d'image", auto: 'Auto', padding: 'Marge',
    borderRadius: 'Arrondi des coins', blur: 'Flou', shadow: 'Ombre', customColor: 'Couleur personnalisée',
    types: { wallpaper: "Fond d'écran", gradient: 'Dégradé', color: 'Couleur', custom: 'Perso' },
    categories: { macos: 'macOS', glassmorphism: 'Verre dépoli', sunset: 'Coucher de soleil', windows: 'Windows' },
    custom: {
      noImage: 'Aucune image sélectionnée', missing: "L'image choisie est introuvable. Choisissez-la à nouveau.",
      optimizing: "Optimisation de l'image...", choose: 'Choisir une image', replace: "Remplacer l'image", clear: 'Effacer',
      errors: {
        fileNotReadable: 'Impossible de lire le fichier.', unsupportedFormat: 'Format non pris en charge. Utilisez PNG, JPG ou WEBP.',
        decodeError: 'Ce fichier image est endommagé ou non pris en charge.', writeFailed: "Impossible d'enregistrer l'image.",
      },
    },
  },
  advanced: { motionBlur: 'Flou de mouvement', strength: 'Intensité', shutterAngle: "Angle d'obturation", quality: 'Qualité', samples: 'échantillons' },
  music: { title: 'Musique de fond', enable: 'Activer la musique de fond', noPresets: 'Aucune musique prédéfinie', volume: 'Volume' },
  cursor: {
    title: 'Curseur', show: 'Afficher le curseur', size: 'Taille', smoothing: 'Lissage du curseur',
    smoothingPresets: { off: 'Désactivé', low: 'Faible', medium: 'Moyen', high: 'Fort' },
    clickAnimation: 'Animation du clic', clickAnimations: { none: 'Aucune', wave: 'Onde', aura: 'Aura' },
    clickSoundTitle: 'Son du clic', clickSound: { none: 'Aucun', preset01: 'Clic 1', preset02: 'Clic 2' },
    volume: 'Volume', style: 'Style du curseur', mode: 'Mode', modes: { fixed: 'Fixe', dynamic: 'Dynamique', custom: 'Perso' },
    selectPreset: 'Choisir un préréglage', basePreset: 'Préréglage de base', macWarning: 'Certains types de curseur peuvent ne pas être pris en charge sur macOS.',
    mapping: {
      title: 'Correspondance des curseurs', reset: 'Rétablir les valeurs par défaut', help: "Choisissez l'image affichée pour chaque type de curseur",
      default: 'Par défaut', basic: 'Styles de base', macos: 'Curseurs macOS', windows: 'Curseurs Windows',
    },
  },
  zoom: {
    selectFirst: 'Sélectionnez un segment de zoom à modifier', zoomsSelected: 'zooms sélectionnés', target: 'Cible du zoom', title: 'Zoom',
    level: 'Niveau de zoom', animationType: "Type d'animation", easeIn: 'Animation de début', easeOut: 'Animation de fin',
    loading: 'Chargement...', noFrame: "Pas d'image", resetCenter: 'Recentrer', resetCursor: 'Sur la position du curseur',
  },
  segment: {
    none: 'Aucun segment sélectionné', segmentsSelected: 'segments sélectionnés', title: 'Segment', timeRange: 'Intervalle',
    start: 'Début :', end: 'Fin :', speed: 'Vitesse', audio: 'Audio', systemAudio: 'Audio système', microphone: 'Microphone', muted: 'Muet',
  },
  webcam: {
    noWebcam: "Cet enregistrement n'inclut pas de webcam.", noWebcamHint: "Activez la webcam pendant l'enregistrement pour la modifier ici.",
    selectSegment: 'Sélectionnez un segment', selectSegmentHint: "Sélectionnez un segment vidéo pour régler l'incrustation webcam",
    position: 'Position', style: 'Style', size: 'Taille', splitRatio: 'Répartition', autoResize: 'Adapter au zoom',
    border: 'Bordure', borderColor: 'Couleur de bordure', shadow: 'Ombre', opacity: 'Opacité',
    layouts: {
      'pip-top-left': 'En haut à gauche', 'pip-top-right': 'En haut à droite', 'pip-bottom-left': 'En bas à gauche', 'pip-bottom-right': 'En bas à droite',
      'split-left': 'Partagé à gauche', 'split-right': 'Partagé à droite', full: 'Plein cadre', hidden: 'Masquée',
    },
  },
  crop: {
    title: 'Recadrer', enable: 'Activer le recadrage', aspectRatio: "Format d'image", free: 'Libre', region: 'Zone de recadrage',
    reset: "Toute l'image", note: 'La vidéo sera recadrée sur la zone choisie',
  },
  text: {
    selectFirst: "Sélectionnez d'abord un segment pour modifier le texte", segmentsSelected: 'segments de texte sélectionnés', title: 'Texte',
    enable: 'Activer le texte pour ce segment', mixedEnabled: 'Mixte (certains activés, d’autres non)', content: 'Contenu',
    placeholder: 'Saisissez le texte ici...', fontSize: 'Taille de police', position: 'Position', textStyle: 'Style du texte',
    weight: 'Graisse', weights: { normal: 'Normal', bold: 'Gras' }, align: 'Alignement', aligns: { left: 'Gauche', center: 'Centre', right: 'Droite' },
    colors: 'Couleurs', textColor: 'Couleur du texte', backgroundColor: 'Couleur de fond', backgroundStyle: 'Style du fond',
    padding: 'Marge intérieure', borderRadius: 'Arrondi des coins', transition: 'Transition', in: 'Entrée', out: 'Sortie', duration: 'Durée',
    transitions: { none: 'Aucune', fade: 'Fondu', 'slide-up': 'Glisser vers le haut', 'slide-down': 'Glisser vers le bas', scale: 'Échelle' },
    positions: {
      'top-left': 'En haut à gauche', 'top-center': 'En haut au centre', 'top-right': 'En haut à droite', 'center-left': 'Au centre à gauche', center: 'Centre',
      'center-right': 'Au centre à droite', 'bottom-left': 'En bas à gauche', 'bottom-center': 'En bas au centre', 'bottom-right': 'En bas à droite',
    },
    copyPrevious: 'Copier le style du segment précédent',
  },
  font: {
    label: 'Police', search: 'Rechercher une police...', noFonts: 'Aucune police trouvée', builtin: 'Polices intégrées', system: 'Polices système',
    unavailable: "La police « {{name}} » risque de ne pas s'afficher correctement",
  },
};

const it: PanelTexts = {
  panels: {
    tabBar: "Pannelli dell'editor",
    tabs: {
      background: 'Sfondo', cursor: 'Cursore', crop: 'Ritaglia', caption: 'Sottotitoli', music: 'Musica',
      advanced: 'Avanzate', segment: 'Segmento', webcam: 'Webcam', text: 'Testo', zoom: 'Zoom',
    },
    hints: {
      selectVideo: 'Seleziona un segmento video', noWebcam: 'Nessuna registrazione webcam',
      selectText: 'Seleziona un segmento di testo', selectZoom: 'Seleziona un segmento di zoom',
    },
    advancedSettings: 'Impostazioni avanzate',
    mixed: 'Misto',
  },
  background: {
    style: 'Cornice', title: 'Sfondo', aspectRatio: 'Proporzioni', auto: 'Auto', padding: 'Margine',
    borderRadius: 'Raggio angoli', blur: 'Sfocatura', shadow: 'Ombra', customColor: 'Colore personalizzato',
    types: { wallpaper: 'Sfondo', gradient: 'Sfumatura', color: 'Colore', custom: 'Personale' },
    categories: { macos: 'macOS', glassmorphism: 'Vetro', sunset: 'Tramonto', windows: 'Windows' },
    custom: {
      noImage: 'Nessuna immagine selezionata', missing: "L'immagine scelta non si trova più. Sceglila di nuovo.",
      optimizing: 'Ottimizzazione immagine...', choose: 'Scegli immagine', replace: 'Sostituisci immagine', clear: 'Rimuovi',
      errors: {
        fileNotReadable: 'Impossibile leggere il file.', unsupportedFormat: 'Formato non supportato. Usa PNG, JPG o WEBP.',
        decodeError: 'Questo file immagine è danneggiato o non supportato.', writeFailed: "Impossibile salvare l'immagine.",
      },
    },
  },
  advanced: { motionBlur: 'Sfocatura di movimento', strength: 'Intensità', shutterAngle: "Angolo dell'otturatore", quality: 'Qualità', samples: 'campioni' },
  music: { title: 'Musica di sottofondo', enable: 'Attiva la musica di sottofondo', noPresets: 'Nessuna musica predefinita', volume: 'Volume' },
  cursor: {
    title: 'Cursore', show: 'Mostra cursore', size: 'Dimensione', smoothing: 'Fluidità del cursore',
    smoothingPresets: { off: 'No', low: 'Bassa', medium: 'Media', high: 'Alta' },
    clickAnimation: 'Animazione clic', clickAnimations: { none: 'Nessuna', wave: 'Onda', aura: 'Aura' },
    clickSoundTitle: 'Suono del clic', clickSound: { none: 'Nessuno', preset01: 'Clic 1', preset02: 'Clic 2' },
    volume: 'Volume', style: 'Stile cursore', mode: 'Modalità', modes: { fixed: 'Fisso', dynamic: 'Dinamico', custom: 'Personale' },
    selectPreset: 'Scegli preset', basePreset: 'Preset di base', macWarning: 'Alcuni tipi di cursore potrebbero non essere supportati su macOS.',
    mapping: {
      title: 'Associazione tipi di cursore', reset: 'Ripristina predefiniti', help: 'Scegli quale immagine mostrare per ogni tipo di cursore',
      default: 'Predefinito', basic: 'Stili di base', macos: 'Cursori macOS', windows: 'Cursori Windows',
    },
  },
  zoom: {
    selectFirst: 'Seleziona un segmento di zoom da modificare', zoomsSelected: 'zoom selezionati', target: 'Punto dello zoom', title: 'Zoom',
    level: 'Livello di zoom', animationType: 'Tipo di animazione', easeIn: 'Animazione iniziale', easeOut: 'Animazione finale',
    loading: 'Caricamento...', noFrame: 'Nessun fotogramma', resetCenter: 'Torna al centro', resetCursor: 'Vai alla posizione del cursore',
  },
  segment: {
    none: 'Nessun segmento selezionato', segmentsSelected: 'segmenti selezionati', title: 'Segmento', timeRange: 'Intervallo',
    start: 'Inizio:', end: 'Fine:', speed: 'Velocità', audio: 'Audio', systemAudio: 'Audio di sistema', microphone: 'Microfono', muted: 'Muto',
  },
  webcam: {
    noWebcam: 'Questa registrazione non include la webcam.', noWebcamHint: 'Attiva la webcam durante la registrazione per modificarla qui.',
    selectSegment: 'Seleziona un segmento', selectSegmentHint: 'Seleziona un segmento video per regolare la webcam in sovrimpressione',
    position: 'Posizione', style: 'Stile', size: 'Dimensione', splitRatio: 'Proporzione', autoResize: 'Adatta allo zoom',
    border: 'Bordo', borderColor: 'Colore bordo', shadow: 'Ombra', opacity: 'Opacità',
    layouts: {
      'pip-top-left': 'In alto a sinistra', 'pip-top-right': 'In alto a destra', 'pip-bottom-left': 'In basso a sinistra', 'pip-bottom-right': 'In basso a destra',
      'split-left': 'Diviso a sinistra', 'split-right': 'Diviso a destra', full: 'Intero', hidden: 'Nascosta',
    },
  },
  crop: {
    title: 'Ritaglia', enable: 'Attiva ritaglio', aspectRatio: 'Proporzioni', free: 'Libero', region: 'Area di ritaglio',
    reset: 'Fotogramma intero', note: "Il video sarà ritagliato sull'area scelta",
  },
  text: {
    selectFirst: 'Seleziona prima un segmento per modificare il testo', segmentsSelected: 'segmenti di testo selezionati', title: 'Testo',
    enable: 'Attiva il testo per questo segmento', mixedEnabled: 'Misto (alcuni attivi, altri no)', content: 'Contenuto',
    placeholder: 'Scrivi qui il testo...', fontSize: 'Dimensione carattere', position: 'Posizione', textStyle: 'Stile testo',
    weight: 'Spessore', weights: { normal: 'Normale', bold: 'Grassetto' }, align: 'Allineamento', aligns: { left: 'Sinistra', center: 'Centro', right: 'Destra' },
    colors: 'Colori', textColor: 'Colore testo', backgroundColor: 'Colore sfondo', backgroundStyle: 'Stile sfondo',
    padding: 'Spaziatura interna', borderRadius: 'Raggio angoli', transition: 'Transizione', in: 'Entrata', out: 'Uscita', duration: 'Durata',
    transitions: { none: 'Nessuna', fade: 'Dissolvenza', 'slide-up': 'Scorri in alto', 'slide-down': 'Scorri in basso', scale: 'Scala' },
    positions: {
      'top-left': 'In alto a sinistra', 'top-center': 'In alto al centro', 'top-right': 'In alto a destra', 'center-left': 'Al centro a sinistra', center: 'Centro',
      'center-right': 'Al centro a destra', 'bottom-left': 'In basso a sinistra', 'bottom-center': 'In basso al centro', 'bottom-right': 'In basso a destra',
    },
    copyPrevious: 'Copia lo stile dal segmento precedente',
  },
  font: {
    label: 'Carattere', search: 'Cerca caratteri...', noFonts: 'Nessun carattere trovato', builtin: 'Caratteri integrati', system: 'Caratteri di sistema',
    unavailable: 'Il carattere "{{name}}" potrebbe non essere visualizzato correttamente',
  },
};

const es: PanelTexts = {
  panels: {
    tabBar: 'Paneles del editor',
    tabs: {
      background: 'Fondo', cursor: 'Cursor', crop: 'Recortar', caption: 'Subtítulos', music: 'Música',
      advanced: 'Avanzado', segment: 'Segmento', webcam: 'Cámara', text: 'Texto', zoom: 'Zoom',
    },
    hints: {
      selectVideo: 'Selecciona un segmento de vídeo', noWebcam: 'Sin grabación de cámara',
      selectText: 'Selecciona un segmento de texto', selectZoom: 'Selecciona un segmento de zoom',
    },
    advancedSettings: 'Ajustes avanzados',
    mixed: 'Mixto',
  },
  background: {
    style: 'Marco', title: 'Fondo', aspectRatio: 'Relación de aspecto', auto: 'Auto', padding: 'Margen',
    borderRadius: 'Radio de esquinas', blur: 'Desenfoque', shadow: 'Sombra', customColor: 'Color personalizado',
    types: { wallpaper: 'Fondo de pantalla', gradient: 'Degradado', color: 'Color', custom: 'Propio' },
    categories: { macos: 'macOS', glassmorphism: 'Cristal', sunset: 'Atardecer', windows: 'Windows' },
    custom: {
      noImage: 'No hay imagen seleccionada', missing: 'No se encuentra la imagen elegida. Vuelve a elegirla.',
      optimizing: 'Optimizando imagen...', choose: 'Elegir imagen', replace: 'Cambiar imagen', clear: 'Quitar',
      errors: {
        fileNotReadable: 'No se pudo leer el archivo.', unsupportedFormat: 'Formato no compatible. Usa PNG, JPG o WEBP.',
        decodeError: 'Este archivo de imagen está dañado o no es compatible.', writeFailed: 'No se pudo guardar la imagen.',
      },
    },
  },
  advanced: { motionBlur: 'Desenfoque de movimiento', strength: 'Intensidad', shutterAngle: 'Ángulo de obturación', quality: 'Calidad', samples: 'muestras' },
  music: { title: 'Música de fondo', enable: 'Activar música de fondo', noPresets: 'No hay música predefinida', volume: 'Volumen' },
  cursor: {
    title: 'Cursor', show: 'Mostrar cursor', size: 'Tamaño', smoothing: 'Suavizado del cursor',
    smoothingPresets: { off: 'No', low: 'Bajo', medium: 'Medio', high: 'Alto' },
    clickAnimation: 'Animación de clic', clickAnimations: { none: 'Ninguna', wave: 'Onda', aura: 'Aura' },
    clickSoundTitle: 'Sonido de clic', clickSound: { none: 'Ninguno', preset01: 'Clic 1', preset02: 'Clic 2' },
    volume: 'Volumen', style: 'Estilo del cursor', mode: 'Modo', modes: { fixed: 'Fijo', dynamic: 'Dinámico', custom: 'Propio' },
    selectPreset: 'Elegir ajuste', basePreset: 'Ajuste base', macWarning: 'Es posible que algunos tipos de cursor no funcionen en macOS.',
    mapping: {
      title: 'Tipos de cursor', reset: 'Restablecer', help: 'Elige qué imagen se muestra para cada tipo de cursor',
      default: 'Predeterminado', basic: 'Estilos básicos', macos: 'Cursores de macOS', windows: 'Cursores de Windows',
    },
  },
  zoom: {
    selectFirst: 'Selecciona un segmento de zoom para editarlo', zoomsSelected: 'zooms seleccionados', target: 'Objetivo del zoom', title: 'Zoom',
    level: 'Nivel de zoom', animationType: 'Tipo de animación', easeIn: 'Animación inicial', easeOut: 'Animación final',
    loading: 'Cargando...', noFrame: 'Sin fotograma', resetCenter: 'Volver al centro', resetCursor: 'Ir a la posición del cursor',
  },
  segment: {
    none: 'Ningún segmento seleccionado', segmentsSelected: 'segmentos seleccionados', title: 'Segmento', timeRange: 'Intervalo',
    start: 'Inicio:', end: 'Fin:', speed: 'Velocidad', audio: 'Audio', systemAudio: 'Audio del sistema', microphone: 'Micrófono', muted: 'Silenciado',
  },
  webcam: {
    noWebcam: 'Esta grabación no incluye cámara.', noWebcamHint: 'Activa la cámara al grabar para editarla aquí.',
    selectSegment: 'Selecciona un segmento', selectSegmentHint: 'Selecciona un segmento de vídeo para ajustar la cámara superpuesta',
    position: 'Posición', style: 'Estilo', size: 'Tamaño', splitRatio: 'Proporción', autoResize: 'Ajustar con el zoom',
    border: 'Borde', borderColor: 'Color del borde', shadow: 'Sombra', opacity: 'Opacidad',
    layouts: {
      'pip-top-left': 'Arriba a la izquierda', 'pip-top-right': 'Arriba a la derecha', 'pip-bottom-left': 'Abajo a la izquierda', 'pip-bottom-right': 'Abajo a la derecha',
      'split-left': 'Dividido a la izquierda', 'split-right': 'Dividido a la derecha', full: 'Completa', hidden: 'Oculta',
    },
  },
  crop: {
    title: 'Recortar', enable: 'Activar recorte', aspectRatio: 'Relación de aspecto', free: 'Libre', region: 'Zona de recorte',
    reset: 'Fotograma completo', note: 'El vídeo se recortará a la zona elegida',
  },
  text: {
    selectFirst: 'Selecciona primero un segmento para editar el texto', segmentsSelected: 'segmentos de texto seleccionados', title: 'Texto',
    enable: 'Activar texto en este segmento', mixedEnabled: 'Mixto (unos activados, otros no)', content: 'Contenido',
    placeholder: 'Escribe el texto aquí...', fontSize: 'Tamaño de fuente', position: 'Posición', textStyle: 'Estilo del texto',
    weight: 'Grosor', weights: { normal: 'Normal', bold: 'Negrita' }, align: 'Alineación', aligns: { left: 'Izquierda', center: 'Centro', right: 'Derecha' },
    colors: 'Colores', textColor: 'Color del texto', backgroundColor: 'Color de fondo', backgroundStyle: 'Estilo del fondo',
    padding: 'Relleno', borderRadius: 'Radio de esquinas', transition: 'Transición', in: 'Entrada', out: 'Salida', duration: 'Duración',
    transitions: { none: 'Ninguna', fade: 'Fundido', 'slide-up': 'Deslizar arriba', 'slide-down': 'Deslizar abajo', scale: 'Escala' },
    positions: {
      'top-left': 'Arriba a la izquierda', 'top-center': 'Arriba al centro', 'top-right': 'Arriba a la derecha', 'center-left': 'Centro a la izquierda', center: 'Centro',
      'center-right': 'Centro a la derecha', 'bottom-left': 'Abajo a la izquierda', 'bottom-center': 'Abajo al centro', 'bottom-right': 'Abajo a la derecha',
    },
    copyPrevious: 'Copiar estilo del segmento anterior',
  },
  font: {
    label: 'Fuente', search: 'Buscar fuentes...', noFonts: 'No se encontraron fuentes', builtin: 'Fuentes integradas', system: 'Fuentes del sistema',
    unavailable: 'Puede que la fuente «{{name}}» no se vea bien',
  },
};

const pt: PanelTexts = {
  panels: {
    tabBar: 'Painéis do editor',
    tabs: {
      background: 'Fundo', cursor: 'Cursor', crop: 'Recortar', caption: 'Legendas', music: 'Música',
      advanced: 'Avançado', segment: 'Segmento', webcam: 'Webcam', text: 'Texto', zoom: 'Zoom',
    },
    hints: {
      selectVideo: 'Selecione um segmento de vídeo', noWebcam: 'Sem gravação de webcam',
      selectText: 'Selecione um segmento de texto', selectZoom: 'Selecione um segmento de zoom',
    },
    advancedSettings: 'Configurações avançadas',
    mixed: 'Misto',
  },
  background: {
    style: 'Moldura', title: 'Fundo', aspectRatio: 'Proporção', auto: 'Auto', padding: 'Margem',
    borderRadius: 'Raio dos cantos', blur: 'Desfoque', shadow: 'Sombra', customColor: 'Cor personalizada',
    types: { wallpaper: 'Papel de parede', gradient: 'Gradiente', color: 'Cor', custom: 'Próprio' },
    categories: { macos: 'macOS', glassmorphism: 'Vidro', sunset: 'Pôr do sol', windows: 'Windows' },
    custom: {
      noImage: 'Nenhuma imagem selecionada', missing: 'A imagem escolhida não foi encontrada. Escolha-a novamente.',
      optimizing: 'Otimizando imagem...', choose: 'Escolher imagem', replace: 'Trocar imagem', clear: 'Limpar',
      errors: {
        fileNotReadable: 'Não foi possível ler o arquivo.', unsupportedFormat: 'Formato não suportado. Use PNG, JPG ou WEBP.',
        decodeError: 'Este arquivo de imagem está corrompido ou não é suportado.', writeFailed: 'Não foi possível salvar a imagem.',
      },
    },
  },
  advanced: { motionBlur: 'Desfoque de movimento', strength: 'Intensidade', shutterAngle: 'Ângulo do obturador', quality: 'Qualidade', samples: 'amostras' },
  music: { title: 'Música de fundo', enable: 'Ativar música de fundo', noPresets: 'Nenhuma música predefinida', volume: 'Volume' },
  cursor: {
    title: 'Cursor', show: 'Mostrar cursor', size: 'Tamanho', smoothing: 'Suavização do cursor',
    smoothingPresets: { off: 'Desligada', low: 'Baixa', medium: 'Média', high: 'Alta' },
    clickAnimation: 'Animação do clique', clickAnimations: { none: 'Nenhuma', wave: 'Onda', aura: 'Aura' },
    clickSoundTitle: 'Som do clique', clickSound: { none: 'Nenhum', preset01: 'Clique 1', preset02: 'Clique 2' },
    volume: 'Volume', style: 'Estilo do cursor', mode: 'Modo', modes: { fixed: 'Fixo', dynamic: 'Dinâmico', custom: 'Próprio' },
    selectPreset: 'Escolher predefinição', basePreset: 'Predefinição base', macWarning: 'Alguns tipos de cursor podem não ser suportados no macOS.',
    mapping: {
      title: 'Tipos de cursor', reset: 'Restaurar padrões', help: 'Escolha a imagem exibida para cada tipo de cursor',
      default: 'Padrão', basic: 'Estilos básicos', macos: 'Cursores do macOS', windows: 'Cursores do Windows',
    },
  },
  zoom: {
    selectFirst: 'Selecione um segmento de zoom para editar', zoomsSelected: 'zooms selecionados', target: 'Alvo do zoom', title: 'Zoom',
    level: 'Nível de zoom', animationType: 'Tipo de animação', easeIn: 'Animação inicial', easeOut: 'Animação final',
    loading: 'Carregando...', noFrame: 'Sem quadro', resetCenter: 'Voltar ao centro', resetCursor: 'Ir para a posição do cursor',
  },
  segment: {
    none: 'Nenhum segmento selecionado', segmentsSelected: 'segmentos selecionados', title: 'Segmento', timeRange: 'Intervalo',
    start: 'Início:', end: 'Fim:', speed: 'Velocidade', audio: 'Áudio', systemAudio: 'Áudio do sistema', microphone: 'Microfone', muted: 'Mudo',
  },
  webcam: {
    noWebcam: 'Esta gravação não inclui webcam.', noWebcamHint: 'Ative a webcam ao gravar para editá-la aqui.',
    selectSegment: 'Selecione um segmento', selectSegmentHint: 'Selecione um segmento de vídeo para ajustar a sobreposição da webcam',
    position: 'Posição', style: 'Estilo', size: 'Tamanho', splitRatio: 'Proporção', autoResize: 'Ajustar com o zoom',
    border: 'Borda', borderColor: 'Cor da borda', shadow: 'Sombra', opacity: 'Opacidade',
    layouts: {
      'pip-top-left': 'Superior esquerdo', 'pip-top-right': 'Superior direito', 'pip-bottom-left': 'Inferior esquerdo', 'pip-bottom-right': 'Inferior direito',
      'split-left': 'Dividido à esquerda', 'split-right': 'Dividido à direita', full: 'Inteira', hidden: 'Oculta',
    },
  },
  crop: {
    title: 'Recortar', enable: 'Ativar recorte', aspectRatio: 'Proporção', free: 'Livre', region: 'Área de recorte',
    reset: 'Quadro inteiro', note: 'O vídeo será recortado na área escolhida',
  },
  text: {
    selectFirst: 'Selecione primeiro um segmento para editar o texto', segmentsSelected: 'segmentos de texto selecionados', title: 'Texto',
    enable: 'Ativar texto neste segmento', mixedEnabled: 'Misto (alguns ativados, outros não)', content: 'Conteúdo',
    placeholder: 'Digite o texto aqui...', fontSize: 'Tamanho da fonte', position: 'Posição', textStyle: 'Estilo do texto',
    weight: 'Peso', weights: { normal: 'Normal', bold: 'Negrito' }, align: 'Alinhamento', aligns: { left: 'Esquerda', center: 'Centro', right: 'Direita' },
    colors: 'Cores', textColor: 'Cor do texto', backgroundColor: 'Cor de fundo', backgroundStyle: 'Estilo do fundo',
    padding: 'Espaçamento', borderRadius: 'Raio dos cantos', transition: 'Transição', in: 'Entrada', out: 'Saída', duration: 'Duração',
    transitions: { none: 'Nenhuma', fade: 'Esmaecer', 'slide-up': 'Deslizar para cima', 'slide-down': 'Deslizar para baixo', scale: 'Escala' },
    positions: {
      'top-left': 'Superior esquerdo', 'top-center': 'Superior central', 'top-right': 'Superior direito', 'center-left': 'Centro à esquerda', center: 'Centro',
      'center-right': 'Centro à direita', 'bottom-left': 'Inferior esquerdo', 'bottom-center': 'Inferior central', 'bottom-right': 'Inferior direito',
    },
    copyPrevious: 'Copiar estilo do segmento anterior',
  },
  font: {
    label: 'Fonte', search: 'Buscar fontes...', noFonts: 'Nenhuma fonte encontrada', builtin: 'Fontes integradas', system: 'Fontes do sistema',
    unavailable: 'A fonte "{{name}}" pode não ser exibida corretamente',
  },
};

export const panelTextsRomance: Readonly<Record<string, PanelTexts>> = { fr, it, es, pt };
