#include "metadata/keyboard_json.h"

namespace vantelor {

namespace {

using OJson = nlohmann::ordered_json;

OJson key_modifiers_to_json(const KeyModifiers& m) {
  OJson out = OJson::object();
  if (m.shift) out["shift"] = true;
  if (m.ctrl) out["ctrl"] = true;
  if (m.alt) out["alt"] = true;
  if (m.meta) out["meta"] = true;
  return out;
}

OJson keyboard_event_to_json(const KeyboardEvent& e) {
  OJson out = OJson::object();
  out["t"] = e.t;  // non-finite values are written as null by the JSON writer
  out["key"] = e.key;
  out["type"] = key_event_type_name(e.type);
  if (e.modifiers) out["modifiers"] = key_modifiers_to_json(*e.modifiers);
  return out;
}

}  // namespace

OJson keyboard_data_to_json_value(const KeyboardData& data) {
  OJson events = OJson::array();
  for (const KeyboardEvent& e : data.events) events.push_back(keyboard_event_to_json(e));
  OJson out = OJson::object();
  out["events"] = std::move(events);
  return out;
}

std::string keyboard_data_to_json(const KeyboardData& data) {
  return keyboard_data_to_json_value(data).dump(-1, ' ', false, OJson::error_handler_t::replace);
}

}  // namespace vantelor
