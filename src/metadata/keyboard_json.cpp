#include "metadata/keyboard_json.h"

#include "base/json.h"

namespace vantelor {

// The same field list as the file's section, so the keys and omissions match.
nlohmann::ordered_json keyboard_data_to_json_value(const KeyboardData& data) { return to_json_value(data); }

std::string keyboard_data_to_json(const KeyboardData& data) {
  // Non-finite times are written as null.
  return to_json_value(data).dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace vantelor
