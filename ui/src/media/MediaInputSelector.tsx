import { useCallback, useEffect, useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { reportError, trackToggle } from '../diagnostics';
import { Icon } from '../icons/Icon';
import { invoke } from '../shell/ipc';
import { DeviceMenu } from './DeviceMenu';
import { LevelStrip } from './LevelStrip';
import { camerasOf, deviceMenuItems, microphonesOf, type AudioDevice, type MenuDevice } from './mediaDevices';
import { useCameraPreview } from './useCameraPreview';
import { useMicPreview } from './useMicPreview';
import { useSystemAudioPreview } from './useSystemAudioPreview';
import './media.css';

const MIC_COLOR: [number, number, number] = [255, 45, 85];
const SYSTEM_COLOR: [number, number, number] = [59, 130, 246];

export interface MediaInputSelectorProps {
  onMicChange: (deviceId: string | null) => void;
  onCameraChange: (deviceId: string | null) => void;
  onSystemAudioChange: (enabled: boolean) => void;
  disabled: boolean;
  isWindowVisible: boolean;
}

function CameraImage({ stream }: { stream: MediaStream }) {
  const video = useRef<HTMLVideoElement>(null);
  useEffect(() => {
    if (video.current) video.current.srcObject = stream;
  }, [stream]);
  return <video ref={video} className="camera-preview" autoPlay muted playsInline data-testid="camera-preview" />;
}

export function MediaInputSelector({
  onMicChange,
  onCameraChange,
  onSystemAudioChange,
  disabled,
  isWindowVisible,
}: MediaInputSelectorProps) {
  const { t } = useTranslation();
  const [microphones, setMicrophones] = useState<MenuDevice[]>([]);
  const [cameras, setCameras] = useState<MenuDevice[]>([]);
  const [mic, setMic] = useState<MenuDevice | null>(null);
  const [camera, setCamera] = useState<MenuDevice | null>(null);
  const [systemAudio, setSystemAudio] = useState(false);

  const micPreview = useMicPreview(mic && isWindowVisible ? { id: mic.id, name: mic.label } : null);
  const cameraPreview = useCameraPreview(camera && isWindowVisible ? camera.id : null);
  const systemPreview = useSystemAudioPreview(systemAudio && isWindowVisible);

  const loadMicrophones = useCallback(() => {
    invoke<AudioDevice[]>('get_audio_devices')
      .then((devices) => setMicrophones(microphonesOf(Array.isArray(devices) ? devices : [])))
      .catch((err: unknown) => {
        console.error('Failed to load audio devices:', err);
        reportError(err, 'load_audio_devices');
        setMicrophones([]);
      });
  }, []);

  const loadCameras = useCallback(() => {
    if (!navigator.mediaDevices?.enumerateDevices) return;
    navigator.mediaDevices
      .enumerateDevices()
      .then((devices) => setCameras(camerasOf(devices)))
      .catch((err: unknown) => {
        console.error('Failed to load cameras:', err);
        reportError(err, 'load_video_devices');
        setCameras([]);
      });
  }, []);

  const chooseMic = (id: string | null) => {
    const next = id === null ? null : (microphones.find((d) => d.id === id) ?? null);
    if ((next === null) !== (mic === null)) trackToggle('main', 'toggle_microphone', next !== null);
    setMic(next);
    onMicChange(next?.id ?? null);
  };

  const chooseCamera = (id: string | null) => {
    const next = id === null ? null : (cameras.find((d) => d.id === id) ?? null);
    setCamera(next);
    onCameraChange(next?.id ?? null);
  };

  const toggleSystemAudio = () => {
    const next = !systemAudio;
    trackToggle('main', 'toggle_system_audio', next);
    setSystemAudio(next);
    onSystemAudioChange(next);
  };

  const texts = { off: t('media.off'), default: t('media.default') };

  return (
    <div className="media-input-selector" role="group">
      <DeviceMenu
        testId="mic-menu"
        items={deviceMenuItems(microphones, mic?.id ?? null, texts)}
        onOpen={loadMicrophones}
        onChoose={chooseMic}
        disabled={disabled}
        trigger={
          <button
            type="button"
            className="media-toggle"
            data-active={mic !== null}
            data-testid="mic-toggle"
            title={mic ? mic.label : t('media.microphone')}
          >
            <Icon name={mic ? 'mic' : 'micOff'} size={14} />
            {mic ? (
              <LevelStrip levels={micPreview.levels} color={MIC_COLOR} />
            ) : (
              <span className="media-toggle-text">{t('media.microphone')}</span>
            )}
          </button>
        }
      />
      <DeviceMenu
        testId="camera-menu"
        items={deviceMenuItems(cameras, camera?.id ?? null, texts)}
        onOpen={loadCameras}
        onChoose={chooseCamera}
        disabled={disabled}
        trigger={
          <button
            type="button"
            className="media-toggle"
            data-active={camera !== null}
            data-testid="camera-toggle"
            title={camera ? camera.label : t('media.camera')}
          >
            <Icon name={camera ? 'camera' : 'cameraOff'} size={14} />
            {cameraPreview.stream ? (
              <CameraImage stream={cameraPreview.stream} />
            ) : (
              <span className="media-toggle-text">{t('media.camera')}</span>
            )}
          </button>
        }
      />
      <button
        type="button"
        className="media-toggle"
        data-active={systemAudio}
        data-testid="system-audio-toggle"
        aria-pressed={systemAudio}
        disabled={disabled}
        onClick={toggleSystemAudio}
        title={t('media.systemAudio')}
      >
        <Icon name={systemAudio ? 'speaker' : 'speakerOff'} size={14} />
        {systemAudio ? (
          <LevelStrip levels={systemPreview.levels} color={SYSTEM_COLOR} />
        ) : (
          <span className="media-toggle-text">{t('media.systemAudio')}</span>
        )}
      </button>
      <span hidden data-testid="preview-state">
        {JSON.stringify({
          mic: micPreview.capturing,
          micError: micPreview.error,
          camera: cameraPreview.stream !== null,
          cameraError: cameraPreview.error,
          system: systemPreview.capturing,
        })}
      </span>
    </div>
  );
}
