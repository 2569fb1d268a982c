// The export dialog's texts in Italian, Spanish, Portuguese, Russian and
// Turkish (see exportTexts.ts).
import type { ExportTexts } from './exportTextsShape';

const it: ExportTexts = {
  title: 'Esporta video',
  format: 'Formato',
  resolution: 'Risoluzione',
  fpsUnit: '{{fps}} fps',
  frameRate: 'Frequenza fotogrammi',
  compressVideo: {
    title: 'Ottimizza dimensione file',
    description: 'Crea anche un file compresso senza perdita di qualità',
    progress: 'Ottimizzazione dimensione file...',
  },
  estimatedSize: 'Dimensione stimata',
  estimatedTime: 'Tempo stimato',
  units: { seconds: '~{{n}} secondi', minutes: '~{{n}} minuti', hours: '~{{n}} ore' },
  gif: {
    longVideoWarning: 'Le GIF oltre i 30 secondi diventano file molto pesanti. Per i video lunghi è meglio l’MP4.',
    progress: 'Creazione GIF...',
  },
  exportVideo: 'Esporta',
  cancelExport: 'Annulla esportazione',
  failed: "L'esportazione non è stata completata",
  motionBlurDisabled: "La sfocatura di movimento è stata disattivata durante l'esportazione perché il contesto grafico è andato perso.",
  progress: {
    finalizing: 'Completamento...',
    elapsed: 'Trascorso',
    encoding: 'Rendering dei fotogrammi...',
    tips: {
      tip1: 'I segmenti di zoom portano lo sguardo su ciò che conta: aggiungili dalla timeline.',
      tip2: "Tieni aperto l'editor finché l'esportazione non è finita.",
      tip3: "Le parti tagliate e gli spazi vengono esportati proprio come li mostra l'anteprima.",
      tip4: 'Le GIF rendono meglio se brevi; per i video più lunghi usa l’MP4.',
      tip5: 'I suoni dei clic e la musica vengono mixati nel file esportato.',
    },
  },
};

const es: ExportTexts = {
  title: 'Exportar vídeo',
  format: 'Formato',
  resolution: 'Resolución',
  fpsUnit: '{{fps}} fps',
  frameRate: 'Fotogramas por segundo',
  compressVideo: {
    title: 'Optimizar tamaño',
    description: 'Crea además un archivo comprimido sin pérdida de calidad',
    progress: 'Optimizando el tamaño del archivo...',
  },
  estimatedSize: 'Tamaño estimado',
  estimatedTime: 'Tiempo estimado',
  units: { seconds: '~{{n}} segundos', minutes: '~{{n}} minutos', hours: '~{{n}} horas' },
  gif: {
    longVideoWarning: 'Los GIF de más de 30 segundos generan archivos muy grandes. Para vídeos largos, MP4 es mejor opción.',
    progress: 'Creando GIF...',
  },
  exportVideo: 'Exportar',
  cancelExport: 'Cancelar exportación',
  failed: 'La exportación no terminó',
  motionBlurDisabled: 'El desenfoque de movimiento se desactivó durante la exportación porque se perdió el contexto gráfico.',
  progress: {
    finalizing: 'Finalizando...',
    elapsed: 'Transcurrido',
    encoding: 'Renderizando fotogramas...',
    tips: {
      tip1: 'Los segmentos de zoom llevan la mirada a lo importante: añádelos desde la línea de tiempo.',
      tip2: 'Mantén el editor abierto hasta que termine la exportación.',
      tip3: 'Las partes recortadas y los huecos se exportan tal como los muestra la vista previa.',
      tip4: 'Los GIF conviene que sean cortos; MP4 va mejor con vídeos largos.',
      tip5: 'Los sonidos de clic y la música se mezclan en el archivo exportado.',
    },
  },
};

const pt: ExportTexts = {
  title: 'Exportar vídeo',
  format: 'Formato',
  resolution: 'Resolução',
  fpsUnit: '{{fps}} fps',
  frameRate: 'Taxa de quadros',
  compressVideo: {
    title: 'Otimizar tamanho do arquivo',
    description: 'Cria também um arquivo compactado sem perda de qualidade',
    progress: 'Otimizando o tamanho do arquivo...',
  },
  estimatedSize: 'Tamanho estimado',
  estimatedTime: 'Tempo estimado',
  units: { seconds: '~{{n}} segundos', minutes: '~{{n}} minutos', hours: '~{{n}} horas' },
  gif: {
    longVideoWarning: 'GIFs com mais de 30 segundos geram arquivos muito grandes. Para vídeos longos, o MP4 é a melhor escolha.',
    progress: 'Criando GIF...',
  },
  exportVideo: 'Exportar',
  cancelExport: 'Cancelar exportação',
  failed: 'A exportação não foi concluída',
  motionBlurDisabled: 'O desfoque de movimento foi desligado durante a exportação porque o contexto gráfico foi perdido.',
  progress: {
    finalizing: 'Finalizando...',
    elapsed: 'Decorrido',
    encoding: 'Renderizando quadros...',
    tips: {
      tip1: 'Os segmentos de zoom levam o olhar ao que importa: adicione-os pela linha do tempo.',
      tip2: 'Mantenha o editor aberto até a exportação terminar.',
      tip3: 'As partes cortadas e as lacunas são exportadas exatamente como a prévia mostra.',
      tip4: 'Exportações em GIF ficam melhores curtas; o MP4 combina com vídeos mais longos.',
      tip5: 'Os sons de clique e a música são mixados no arquivo exportado.',
    },
  },
};

const ru: ExportTexts = {
  title: 'Экспорт видео',
  format: 'Формат',
  resolution: 'Разрешение',
  fpsUnit: '{{fps}} кадр/с',
  frameRate: 'Частота кадров',
  compressVideo: {
    title: 'Уменьшить размер файла',
    description: 'Дополнительно создаёт сжатый файл без потери качества',
    progress: 'Уменьшение размера файла...',
  },
  estimatedSize: 'Примерный размер',
  estimatedTime: 'Примерное время',
  units: { seconds: '~{{n}} с', minutes: '~{{n}} мин', hours: '~{{n}} ч' },
  gif: {
    longVideoWarning: 'GIF длиннее 30 секунд получаются очень большими. Для длинных видео лучше подходит MP4.',
    progress: 'Создание GIF...',
  },
  exportVideo: 'Экспорт',
  cancelExport: 'Отменить экспорт',
  failed: 'Экспорт не завершён',
  motionBlurDisabled: 'Размытие движения отключено во время экспорта: графический контекст был потерян.',
  progress: {
    finalizing: 'Завершение...',
    elapsed: 'Прошло',
    encoding: 'Отрисовка кадров...',
    tips: {
      tip1: 'Фрагменты зума привлекают внимание к главному: добавляйте их на шкале времени.',
      tip2: 'Не закрывайте редактор, пока экспорт не завершится.',
      tip3: 'Вырезанные части и промежутки экспортируются так, как их показывает просмотр.',
      tip4: 'GIF лучше делать короткими; для длинных видео подходит MP4.',
      tip5: 'Звуки щелчков и музыка смешиваются в экспортируемый файл.',
    },
  },
};

const tr: ExportTexts = {
  title: 'Videoyu dışa aktar',
  format: 'Biçim',
  resolution: 'Çözünürlük',
  fpsUnit: '{{fps}} fps',
  frameRate: 'Kare hızı',
  compressVideo: {
    title: 'Dosya boyutunu küçült',
    description: 'Kalite kaybı olmadan ek bir sıkıştırılmış dosya oluşturur',
    progress: 'Dosya boyutu küçültülüyor...',
  },
  estimatedSize: 'Tahmini boyut',
  estimatedTime: 'Tahmini süre',
  units: { seconds: '~{{n}} saniye', minutes: '~{{n}} dakika', hours: '~{{n}} saat' },
  gif: {
    longVideoWarning: '30 saniyeden uzun GIF’ler çok büyük dosyalar olur. Uzun videolar için MP4 daha iyi bir seçimdir.',
    progress: 'GIF oluşturuluyor...',
  },
  exportVideo: 'Dışa aktar',
  cancelExport: 'Dışa aktarmayı iptal et',
  failed: 'Dışa aktarma tamamlanmadı',
  motionBlurDisabled: 'Grafik bağlamı kaybolduğu için dışa aktarma sırasında hareket bulanıklığı kapatıldı.',
  progress: {
    finalizing: 'Tamamlanıyor...',
    elapsed: 'Geçen',
    encoding: 'Kareler işleniyor...',
    tips: {
      tip1: 'Yakınlaştırma bölümleri gözü önemli yere çeker: zaman çizelgesinden ekleyin.',
      tip2: 'Dışa aktarma bitene kadar düzenleyiciyi açık tutun.',
      tip3: 'Kesilen kısımlar ve boşluklar önizlemede göründüğü gibi dışa aktarılır.',
      tip4: 'GIF’leri kısa tutmak en iyisidir; uzun videolara MP4 uyar.',
      tip5: 'Tıklama sesleri ve müzik dışa aktarılan dosyaya karıştırılır.',
    },
  },
};

export const exportTextsEuropean: Readonly<Record<string, ExportTexts>> = { it, es, pt, ru, tr };
