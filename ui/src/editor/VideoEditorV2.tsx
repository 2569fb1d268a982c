export { VideoEditorV2 } from './window/VideoEditorV2';
