#include "shell/setup.h"
#include "base/breadcrumbs.h"

#include "app/app.h"
#include "shell/app_windows.h"
#include "shell/terms_record.h"
#include "shell/tray.h"
#include "base/logger.h"

#include <cstdio>
#include <cstdlib>

namespace vantelor {

void setup_app(App& app) {
  // Before any page loads: a language announced then is kept for the tray.
  listen_for_tray_language(app);
  const bool agreed = has_agreed_to_terms();
  LOG_INFO("Terms of service agreed: {}", agreed ? "true" : "false");
  if (agreed) {
    WindowOutcome main = create_main_window(app);
    if (!main.window) {
      LOG_ERROR("Failed to create main window: {}", main.error);
      send_crash_message("Failed to create main window: " + main.error);
    }
    if (auto e = build_tray(app); !e) LOG_ERROR("Failed to create system tray: {}", e.error());
    return;
  }
  WindowOutcome terms = create_terms_window(app);
  if (!terms.window) {
    // Without the terms window there is no way forward in this run.
    LOG_ERROR("Failed to create terms window: {}", terms.error);
    std::fprintf(stderr, "Failed to create terms window: %s\n", terms.error.c_str());
    send_final_crash_message("Failed to create terms window: " + terms.error);
    std::exit(101);
  }
}

}  // namespace vantelor
