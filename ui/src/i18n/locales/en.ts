export const en = {
  app: {
    tagline: 'Professional Screen Recording',
    selectModeHint: 'Select a recording mode to get started',
  },
  common: {
    buttons: {
      cancel: 'Cancel',
      confirm: 'Confirm',
      close: 'Close',
      save: 'Save',
      refresh: 'Refresh',
      select: 'Select',
      reset: 'Reset',
      resetAll: 'Reset All',
      delete: 'Delete',
      back: 'Back',
      retry: 'Retry',
    },
    status: {
      loading: 'Loading...',
      error: 'Error',
      success: 'Success',
    },
  },
  nav: {
    library: 'Library',
    settings: 'Settings',
  },
  capture: {
    modes: {
      monitor: 'Monitor',
      window: 'Window',
      area: 'Area',
    },
    titles: {
      recordMonitor: 'Record Monitor',
      recordWindow: 'Record Window',
      recordArea: 'Record Area',
    },
    errors: {
      monitorPickerFailed: 'Failed to open monitor picker: {{error}}',
      windowPickerFailed: 'Failed to open window picker: {{error}}',
      areaSelectorFailed: 'Failed to open area selector: {{error}}',
    },
  },
  media: {
    off: 'Off',
    default: '(Default)',
    microphone: 'Mic',
    camera: 'Camera',
    systemAudio: 'System',
  },
  settings: {
    title: 'Settings',
    tabs: {
      versions: 'Versions',
      settings: 'Settings',
      opensource: 'Open Source',
      inquiry: 'Contact Us',
    },
    general: 'General',
    about: 'About',
    copyAddress: 'The browser could not be opened. Copy this address:',
    website: 'Website',
    language: {
      title: 'Language',
      description: 'Select your preferred language',
    },
    test: 'Test',
    opensource: {
      title: 'Open Source Licenses',
      website: 'Website',
      notice:
        'This application uses open source software. The source code for these components is available under their respective licenses.',
    },
    inquiry: {
      title: 'Contact Us',
      description: "Send us a message and we'll reply via email.",
      messagePlaceholder: 'Describe your issue or question...',
      charCount: '{{current}} / {{max}}',
      attachImage: 'Attach Image',
      imageAttached: 'Image attached',
      imageTooLarge: 'Image must be under 10MB.',
      imageOnly: 'Only image files can be attached.',
      submit: 'Submit',
      submitting: 'Submitting...',
      success: "We'll reply to your email shortly.",
      error: 'Failed to submit inquiry. Please try again.',
    },
  },
  versions: {
    title: 'Vantelor',
    platform: 'Platform',
    architecture: 'Architecture',
    arm64: 'ARM64',
    x64: 'x64',
    unknown: 'Unknown',
    checkUpdates: 'Check for Updates',
    checking: 'Checking...',
    currentVersion: 'Current Version',
    latestVersion: 'Latest Version',
    systemInfo: 'System',
    updateRequired: 'Update Required',
    updateRecommended: 'Update Recommended',
    updateAvailable: 'Update Available',
    upToDate: 'Up to Date',
    usingLatest: 'You are using the latest version',
    downloadUpdate: 'Download',
    checkFailed: 'Failed to check version',
    downloading: 'Downloading...',
    downloadProgress: '{{percent}}%',
    installing: 'Installing...',
    readyToRestart: 'Update ready. Restart to apply.',
    restart: 'Restart Now',
    installAndRestart: 'Install & Restart',
    newVersionAvailable: 'Version {{version}} is available',
    updateError: 'Update failed: {{error}}',
    forceUpdateTitle: 'Update Required',
    forceUpdateMessage: 'A critical update is required to continue using the app. Please update now.',
    updating: 'Updating...',
  },
  terms: {
    title: 'Terms of Service',
    subtitle: 'Please read and agree to the terms of service to continue',
    lastUpdated: 'Last Updated',
    buttons: {
      agree: 'I Agree',
      disagree: 'Disagree',
    },
  },
  library: {
    emptyTitle: 'No recordings yet',
    emptyDescription: 'Your recordings will appear here once you capture your screen.',
  },
  window: {
    myVideos: 'Library',
    closeTitle: 'Close',
  },
  text: {
    segmentCount_one: '{{count}} segment',
    segmentCount_other: '{{count}} segments',
  },
  // Screens that later builds fill in show their title and this line.
  placeholder: {
    coming: 'This screen is coming in a later build.',
    recordingControl: 'Recording control',
    editor: 'Editor',
  },
};

type Strings<T> = { [K in keyof T]: T[K] extends string ? string : Strings<T[K]> };

// Plural forms beyond English's are optional: a language holds the categories
// its plural rules use.
export type TranslationTable = Omit<Strings<typeof en>, 'text'> & {
  text: Strings<(typeof en)['text']> & {
    segmentCount_zero?: string;
    segmentCount_two?: string;
    segmentCount_few?: string;
    segmentCount_many?: string;
  };
};
