// Where a capture's editor files live: beside its video, in the capture folder.
// Either separator may end the folder part; the join is always "/".
//
//   captureFolderOf, projectDocumentPath (also v2ProjectPath), styledThumbnailPath
export function captureFolderOf(videoPath: string): string {
  const cut = Math.max(videoPath.lastIndexOf('/'), videoPath.lastIndexOf('\\'));
  return cut >= 0 ? videoPath.slice(0, cut) : '';
}

export function projectDocumentPath(videoPath: string): string {
  return `${captureFolderOf(videoPath)}/v2-project.json`;
}

export const v2ProjectPath = projectDocumentPath;

export function styledThumbnailPath(videoPath: string): string {
  return `${captureFolderOf(videoPath)}/thumbnail.jpg`;
}

// The capture file of the same folder with another name: the webcam and the audio tracks.
export function siblingPath(videoPath: string, fileName: string): string {
  return `${captureFolderOf(videoPath)}/${fileName}`;
}
