#include "base/json_duplicates.h"

#include <set>
#include <vector>

namespace vantelor {

Json parse_json_noting_duplicates(std::string_view text, DuplicateFields& duplicates) {
  std::vector<std::set<std::string>> open_objects;
  std::string top_key;
  auto note = [&](int, Json::parse_event_t event, Json& parsed) {
    switch (event) {
      case Json::parse_event_t::object_start: open_objects.emplace_back(); break;
      case Json::parse_event_t::object_end:
        if (!open_objects.empty()) open_objects.pop_back();
        break;
      case Json::parse_event_t::key: {
        if (open_objects.empty() || !parsed.is_string()) break;
        const std::string& key = parsed.get_ref<const std::string&>();
        if (open_objects.size() == 1) top_key = key;
        if (!open_objects.back().insert(key).second) duplicates.emplace(top_key, key);
        break;
      }
      default: break;
    }
    return true;
  };
  return Json::parse(text.begin(), text.end(), note, false);
}

}  // namespace vantelor
