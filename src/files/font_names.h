#pragma once
// Turning the raw face names of the font system into the editor's font list.
#include <string>
#include <string_view>
#include <vector>

namespace vantelor {

struct SystemFont {
  std::string name;
  std::string family;  // a CSS font-family value
};

// Letters and digits of every script, space, "-" and "_", in order; outer spaces trimmed.
std::string clean_font_name(std::string_view raw);

// The full Unicode lower-case form, for ordering and comparing names.
std::string font_name_lower(std::string_view name);

// Drops hidden, vertical-writing and unusable names, cleans the rest, orders them by their lower-case
// form (stable) and keeps the first of names equal in that form.
std::vector<SystemFont> build_font_list(const std::vector<std::string>& raw_names);

}  // namespace vantelor
