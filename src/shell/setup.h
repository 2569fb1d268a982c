#pragma once
namespace vantelor {

struct App;

// Once, on the shell queue at start: the main window and the tray when the
// terms were agreed before this start, else only the terms window.
void setup_app(App& app);

}  // namespace vantelor
