import { useState } from 'react';
import { VideoEditorV2 } from '../editor/VideoEditorV2';
import { ExportDialog } from '../export/ExportDialog';
import { LibraryWindow } from '../library/LibraryWindow';
import { MainWindow } from '../main/MainWindow';
import { pageLaunchParams } from '../page/launchParams';
import { selectRoute, type Route } from '../page/route';
import { AreaSelector } from '../pickers/AreaSelector';
import { MonitorPicker } from '../pickers/MonitorPicker';
import { WindowPickerWindows } from '../pickers/WindowPickerWindows';
import { RecordingControlBar } from '../recording/RecordingControlBar';
import { SettingsWindow } from '../settings/SettingsWindow';
import { TermsScreen } from '../terms/TermsScreen';
import { ThemeRoot } from '../theme/ThemeRoot';
import { ToastHost } from '../toast/ToastHost';

// app/ picks the page's screen and mounts it; what the screens share lives
// below them in page/. The screen is chosen once per page and never changes;
// the body class goes on before the screen first draws and stays.
function chooseRoute(): Route {
  const params = pageLaunchParams();
  const route = selectRoute(params);
  if ('bodyClass' in route) document.body.classList.add(route.bodyClass);
  if (params.recordingControl) {
    console.log('[App] Recording control URL params:', {
      fullUrl: params.fullUrl,
      systemAudioEnabledRaw: params.systemAudioEnabledRaw,
      systemAudioEnabled: params.systemAudioEnabled,
    });
  }
  return route;
}

export function App() {
  const [route] = useState(chooseRoute);
  switch (route.screen) {
    case 'WindowPickerWindows':
      return <WindowPickerWindows />;
    case 'MonitorPicker':
      return <MonitorPicker />;
    case 'AreaSelector':
      return <AreaSelector />;
    case 'RecordingControlBar':
      return (
        <ThemeRoot>
          <RecordingControlBar {...route.params} />
        </ThemeRoot>
      );
    case 'VideoEditorV2':
      return (
        <ThemeRoot>
          <ToastHost>
            <VideoEditorV2 {...route.params} exportDialog={ExportDialog} />
          </ToastHost>
        </ThemeRoot>
      );
    case 'TermsScreen':
      return <TermsScreen />;
    case 'LibraryWindow':
      return <LibraryWindow />;
    case 'SettingsWindow':
      return <SettingsWindow />;
    case 'MainWindow':
      return <MainWindow />;
  }
}
