import { useCallback, useEffect, useRef, useState, type ReactNode } from 'react';
import { useTranslation } from 'react-i18next';
import { reportError, trackToggle } from '../diagnostics';
import { Icon, type IconName } from '../icons/Icon';
import { invoke } from '../shell/ipc';
import { DeviceMenu } from './DeviceMenu';
import { LevelStrip } from './LevelStrip';
import {
  camerasOf,
  deviceMenuItems,
  microphonesOf,
  type DeviceMenuItem,
  type MenuDevice,
} from './mediaDevices';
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

// A toggle whose menu picks the device; while one is chosen it shows its
// preview in place of its name.
function DeviceToggle({
  name,
  items,
  onOpen,
  onChoose,
  disabled,
  chosen,
  icons,
  text,
  error,
  children,
}: {
  name: 'mic' | 'camera';
  items: DeviceMenuItem[];
  onOpen: () => void;
  onChoose: (id: string | null) => void;
  disabled: boolean;
  chosen: MenuDevice | null;
  icons: [IconName, IconName];
  text: string;
  error: string | null;
  children: ReactNode;
}) {
  return (
    <DeviceMenu
      testId={`${name}-menu`}
      items={items}
      onOpen={onOpen}
      onChoose={onChoose}
      disabled={disabled}
      trigger={
        <button
          type="button"
          className="media-toggle"
          data-active={chosen !== null}
          data-error={error !== null}
          data-testid={`${name}-toggle`}
          title={error ?? (chosen ? chosen.label : text)}
        >
          <Icon name={chosen ? icons[0] : icons[1]} size={14} />
          {children || <span className="media-toggle-text">{text}</span>}
        </button>
      }
    />
  );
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
    invoke('get_audio_devices')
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
      <DeviceToggle
        name="mic"
        items={deviceMenuItems(microphones, mic?.id ?? null, texts)}
        onOpen={loadMicrophones}
        onChoose={chooseMic}
        disabled={disabled}
        chosen={mic}
        icons={['mic', 'micOff']}
        text={t('media.microphone')}
        error={mic ? micPreview.error : null}
      >
        {mic && <LevelStrip levels={micPreview.levels} color={MIC_COLOR} />}
      </DeviceToggle>
      <DeviceToggle
        name="camera"
        items={deviceMenuItems(cameras, camera?.id ?? null, texts)}
        onOpen={loadCameras}
        onChoose={chooseCamera}
        disabled={disabled}
        chosen={camera}
        icons={['camera', 'cameraOff']}
        text={t('media.camera')}
        error={camera ? cameraPreview.error : null}
      >
        {cameraPreview.stream && <CameraImage stream={cameraPreview.stream} />}
      </DeviceToggle>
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
