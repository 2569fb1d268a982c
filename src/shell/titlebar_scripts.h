#pragma once
// The page scripts that give frameless windows their title bar. Both close the
// window through a close request (POST /ipc/plugin:window|close), so the core's
// window events decide what closing means.
namespace vantelor {

// The main window's: a drag strip and a close button only; runs any number of
// times without making a second title bar.
extern const char* const kTitlebarScript;
// The overlay title bar of the library, settings and editor windows (and the main
// window built after the terms): minimise, maximise or restore, and close.
extern const char* const kOverlayTitlebarScript;

}  // namespace vantelor
