#pragma once
// The application's data folders. On Linux both follow APPDATA when it is set (as
// the roaming folder does on the desktop the product comes from); otherwise the
// roaming folder is the XDG config folder and the local one the XDG data folder.
// Nothing is created here.
#include <filesystem>

namespace vantelor {

// (APPDATA | XDG_CONFIG_HOME | HOME/.config | .) / "Vantelor"
std::filesystem::path roaming_data_dir();
// (APPDATA | XDG_DATA_HOME | HOME/.local/share | .) / "Vantelor"
std::filesystem::path local_data_dir();

}  // namespace vantelor
