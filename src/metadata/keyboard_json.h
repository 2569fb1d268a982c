#pragma once
// The keyboard section as the editor receives it: compact JSON with the keys and
// omissions of the written file; times as shortest round-trip decimals ("2.0").
#include "metadata/types.h"

#include <nlohmann/json.hpp>

#include <string>

namespace vantelor {

nlohmann::ordered_json keyboard_data_to_json_value(const KeyboardData& data);
std::string keyboard_data_to_json(const KeyboardData& data);

}  // namespace vantelor
