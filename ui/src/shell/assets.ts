// Local files reach the page through the core's asset route; the whole
// absolute path travels as one percent-encoded component.
export function convertFileSrc(path: string): string {
  return '/asset/' + encodeURIComponent(path);
}
