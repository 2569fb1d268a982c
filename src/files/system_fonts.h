#pragma once
// The installed fonts, through fontconfig. The configuration is loaded afresh on
// every call, so fonts installed while the program runs show up, and FONTCONFIG_FILE
// chooses another font set.
#include "files/font_names.h"

#include <string>
#include <string_view>
#include <vector>

namespace vantelor {

// The full names of the outline faces, in the font system's order.
std::vector<std::string> raw_font_names();

// The editor's font list; logs "Found N system fonts".
std::vector<SystemFont> get_system_fonts();

// True when a face's family or full name equals the cleaned name. The font system's
// best match always answers with some face, so it cannot tell.
bool check_font_available(std::string_view font_name);

}  // namespace vantelor
