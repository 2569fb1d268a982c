// The five text fonts shipped with the front end, as @font-face rules bundled
// from their packages. Importing this module is enough: each face downloads
// only when something draws with it.
import 'pretendard/dist/web/variable/pretendardvariable.css';
import '@fontsource/dm-sans/400.css';
import '@fontsource/dm-sans/700.css';
import '@fontsource/albert-sans/400.css';
import '@fontsource/albert-sans/700.css';
import '@fontsource/outfit/400.css';
import '@fontsource/outfit/700.css';
import '@fontsource/jetbrains-mono/400.css';
import '@fontsource/jetbrains-mono/700.css';
