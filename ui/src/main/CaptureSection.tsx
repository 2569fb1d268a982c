// The main window's capture section is the capture-mode selector.
export { SimpleCaptureSelector as CaptureSection, type SimpleCaptureSelectorProps as CaptureSectionProps } from '../pickers/SimpleCaptureSelector';
