// Packaged background music for the whole video. Choosing a track while paused
// starts playback so the choice is heard at once.
import { Flex, Text } from '@radix-ui/themes';
import { useAtom, useAtomValue, useSetAtom } from 'jotai';
import { useTranslation } from 'react-i18next';
import { isPlaying, playRequest, projectFieldCells } from '../state/cells';
import { hasMusicPresets, musicPresets } from './musicPresets';
import { PanelCard, SliderRow, SwitchRow } from './PanelControls';
import { trackPanelEvent } from './panelEvents';

export function MusicPanel() {
  const { t } = useTranslation();
  const [music, setMusic] = useAtom(projectFieldCells.backgroundMusic);
  const playing = useAtomValue(isPlaying);
  const requestPlay = useSetAtom(playRequest);
  return (
    <Flex direction="column" gap="4">
      <PanelCard title={t('editor.music.title')}>
        <SwitchRow
          id="switch-music"
          label={t('editor.music.enable')}
          checked={music.enabled}
          onChange={(on) => {
            setMusic((m) => ({ ...m, enabled: on }));
            trackPanelEvent('change_toggle', 'toggle_background_music', { enabled: on });
          }}
        />
        {hasMusicPresets() ? (
          <div className="vt-chip-row" data-testid="music-presets">
            {musicPresets.map((p) => (
              <button
                key={p.id}
                type="button"
                className="vt-chip"
                data-value={p.id}
                aria-pressed={music.enabled && music.source === 'preset' && music.presetId === p.id}
                onClick={() => {
                  setMusic((m) => ({ ...m, source: 'preset', presetId: p.id, enabled: true }));
                  trackPanelEvent('click_button', 'button_music_preset', { presetId: p.id });
                  if (!playing) requestPlay(true);
                }}
              >
                {t(p.nameKey, { defaultValue: p.name })}
              </button>
            ))}
          </div>
        ) : (
          <Text size="1" color="gray">
            {t('editor.music.noPresets')}
          </Text>
        )}
        <SliderRow
          id="slider-music-volume"
          label={t('editor.music.volume')}
          valueText={`${Math.round(music.volume * 100)}%`}
          value={Math.round(music.volume * 100)}
          min={0}
          max={100}
          step={5}
          disabled={!music.enabled}
          onChange={(v) => setMusic((m) => ({ ...m, volume: v / 100 }))}
          onCommit={(v) => trackPanelEvent('change_slider', 'slider_music_volume', { value: v })}
        />
      </PanelCard>
    </Flex>
  );
}
